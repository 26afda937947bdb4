#include "notify/notification_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "notify/desktop_notifier.h"

// What the queue and its thread share. The thread holds it too, so a queue
// that goes while a notification is on its way never keeps its owner waiting.
struct NotificationQueue::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::pair<std::string, std::string>> waiting;
  bool started = false;
  bool stopping = false;

  static void Run(std::shared_ptr<Shared> shared) {
    DesktopNotifier notifier;
    std::unique_lock lock(shared->mutex);
    for (;;) {
      shared->wake.wait(lock, [&] { return shared->stopping || !shared->waiting.empty(); });
      if (shared->stopping) return;
      auto [title, body] = std::move(shared->waiting.front());
      shared->waiting.pop_front();
      lock.unlock();
      std::string ignored;
      notifier.Show(title, body, ignored);
      lock.lock();
    }
  }
};

NotificationQueue::NotificationQueue() : shared_(std::make_shared<Shared>()) {}

NotificationQueue::~NotificationQueue() {
  std::lock_guard lock(shared_->mutex);
  shared_->stopping = true;
  shared_->waiting.clear();
  shared_->wake.notify_all();
}

void NotificationQueue::Post(std::string title, std::string body) {
  std::lock_guard lock(shared_->mutex);
  shared_->waiting.emplace_back(std::move(title), std::move(body));
  if (!shared_->started) {
    shared_->started = true;
    std::thread(Shared::Run, shared_).detach();
  }
  shared_->wake.notify_all();
}
