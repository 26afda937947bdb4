#pragma once
// One page fetch on a worker thread. The window thread waits for it in a
// local event loop; the worker wakes that loop when the page is there. A job
// may outlive its waiter (the window was closed meanwhile): the worker then
// finishes on its own and touches nothing but the job.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "window/window_runtime.h"

class QEventLoop;

class PageFetchJob {
 public:
  // Starts Web_Access(request) on a new thread. The request's out-pointers
  // are not followed: the job may outlive the handler that asked.
  static std::shared_ptr<PageFetchJob> Start(const WebRequest& request);
  ~PageFetchJob();
  PageFetchJob(const PageFetchJob&) = delete;
  PageFetchJob& operator=(const PageFetchJob&) = delete;

  // The loop to wake when the page arrives; nullptr before the loop goes away.
  void SetWaiter(QEventLoop* loop);
  bool Done() const { return done_.load(); }
  FetchedPage TakePage();
  // Waits for the worker to end.
  void Join();

 private:
  PageFetchJob() = default;
  void Finish(FetchedPage page);

  std::mutex mutex_;
  QEventLoop* waiter_ = nullptr;
  FetchedPage page_;
  std::atomic<bool> done_{false};
  std::thread worker_;
};
