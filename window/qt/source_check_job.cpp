#include "window/qt/source_check_job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <vector>

#include "query/query_procedure.h"
#include "query/query_source.h"

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::shared_ptr<SourceCheckJob>>& Registry() {
  static std::vector<std::shared_ptr<SourceCheckJob>> jobs;
  return jobs;
}

}  // namespace

std::shared_ptr<SourceCheckJob> SourceCheckJob::Start(const SourceSettings& source,
                                                      const std::string& number, QObject* receiver,
                                                      Done done) {
  std::shared_ptr<SourceCheckJob> job(new SourceCheckJob());
  QueryOptions options;
  options.sources = {source};
  SourceCheckJob* raw = job.get();
  // A QPointer is read on the window thread only: the answer is posted to
  // the application, which drops it when the receiver has gone.
  QPointer<QObject> target = receiver;
  job->worker_ =
      std::thread([raw, options = std::move(options), number, target, done = std::move(done)] {
        const QueryResult result =
            Query_Perform(QueryKind::Button, options, Query_FixedSource(number, true, false));
        raw->finished_.store(true);
        QMetaObject::invokeMethod(
            qApp,
            [target, done, result] {
              if (target) done(result);
            },
            Qt::QueuedConnection);
      });
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().push_back(job);
  return job;
}

SourceCheckJob::~SourceCheckJob() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

bool SourceCheckJob::AnyRunning() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (const auto& job : Registry()) {
    if (!job->Finished()) return true;
  }
  return false;
}

void SourceCheckJob::JoinAll() {
  std::vector<std::shared_ptr<SourceCheckJob>> jobs;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    jobs.swap(Registry());
  }
  jobs.clear();  // each destructor joins its worker
}
