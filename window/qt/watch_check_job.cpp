#include "window/qt/watch_check_job.h"

#include <QMetaObject>
#include <exception>
#include <vector>

#include "watch/watch_paths.h"
#include "window/qt/watch_file_problem.h"

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::shared_ptr<WatchCheckJob>>& Registry() {
  static std::vector<std::shared_ptr<WatchCheckJob>> jobs;
  return jobs;
}

}  // namespace

std::shared_ptr<WatchCheckJob> WatchCheckJob::Start(const std::string& databasePath, ParcelQuery query,
                                                    WatchCheckOptions options, QObject* receiver,
                                                    Done done) {
  std::shared_ptr<WatchCheckJob> job(new WatchCheckJob());
  job->receiver_ = receiver;
  job->done_ = std::move(done);
  // The registry keeps the job until JoinAll, so the worker never outlives it.
  WatchCheckJob* raw = job.get();
  job->worker_ = std::thread([raw, databasePath, query = std::move(query), options = std::move(options)] {
    raw->Run(databasePath, query, options);
  });
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().push_back(job);
  return job;
}

WatchCheckJob::~WatchCheckJob() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void WatchCheckJob::Run(const std::string& databasePath, const ParcelQuery& query,
                        const WatchCheckOptions& options) {
  WatchCheckOutcome outcome;
  try {
    std::string error;
    if (!Watch_CreateParentDirectories(databasePath, error)) throw std::runtime_error(error);
    WatchStore store(databasePath, WatchAccess::Write);
    outcome.report = Watch_Check(store, query, options);
  } catch (const std::exception&) {
    outcome.error = Qt_DescribeWatchFileProblem();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  finished_.store(true);
  // Posted while the lock keeps the receiver from going (Abandon takes the
  // lock on the window thread); a posted call dies with its receiver.
  if (receiver_ && done_) {
    QMetaObject::invokeMethod(receiver_, [done = done_, outcome] { done(outcome); },
                              Qt::QueuedConnection);
  }
}

void WatchCheckJob::Abandon() {
  std::lock_guard<std::mutex> lock(mutex_);
  receiver_ = nullptr;
  done_ = nullptr;
}

bool WatchCheckJob::AnyRunning() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const auto& job : Registry()) {
    if (!job->Finished()) return true;
  }
  return false;
}

void WatchCheckJob::JoinAll() {
  std::vector<std::shared_ptr<WatchCheckJob>> jobs;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    jobs.swap(Registry());
  }
  jobs.clear();  // each destructor joins its worker
}
