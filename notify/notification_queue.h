#pragma once
// Desktop notifications shown from a thread of their own, so that whoever
// posts one (the window thread) never waits for the session bus or the
// notification service. They are shown in the order posted, by one
// DesktopNotifier and its rule; one that cannot be shown is dropped quietly.

#include <memory>
#include <string>

class NotificationQueue {
 public:
  NotificationQueue();
  // Drops what is not shown yet and returns at once; a notification being
  // shown finishes on its own.
  ~NotificationQueue();
  NotificationQueue(const NotificationQueue&) = delete;
  NotificationQueue& operator=(const NotificationQueue&) = delete;

  // UTF-8 texts. The thread starts with the first notification, so a run
  // that has nothing to say never reaches for the bus.
  void Post(std::string title, std::string body);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
