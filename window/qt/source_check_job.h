#pragma once
// One query of one source for the settings dialog's check button, on a
// worker thread, so the dialog keeps answering while the service is asked.
// The query reads a fixed number and touches no window.
//
// The dialog may close before the answer comes: the worker then finishes on
// its own and its answer goes nowhere. The program ends without waiting for
// a job still running.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "query/query_options.h"
#include "query/query_result.h"

class SourceCheckJob {
 public:
  using Done = std::function<void(const QueryResult&)>;

  // Asks `source` alone for `number` (UTF-8). `done` runs on the window
  // thread in `receiver`'s context, unless the receiver has gone by then.
  static std::shared_ptr<SourceCheckJob> Start(const SourceSettings& source,
                                               const std::string& number, QObject* receiver,
                                               Done done);
  ~SourceCheckJob();
  SourceCheckJob(const SourceCheckJob&) = delete;
  SourceCheckJob& operator=(const SourceCheckJob&) = delete;

  bool Finished() const { return finished_.load(); }

  // True while any job's worker is still at work.
  static bool AnyRunning();
  // Waits for every job's worker to end; the program's end and the tests
  // call it once nothing is running.
  static void JoinAll();

 private:
  SourceCheckJob() = default;

  std::atomic<bool> finished_{false};
  std::thread worker_;
};
