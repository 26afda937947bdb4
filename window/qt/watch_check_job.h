#pragma once
// One check of the watch list on a worker thread, so the window keeps
// painting and answering while the parcels are queried. The worker opens a
// connection of its own to the file and runs Watch_Check with the query it
// was given, which must not touch the window (no Ui_* operation, nothing the
// window thread owns).
//
// The window that started a job may go before it ends: the job then finishes
// the parcel it is asking about and the rest of the check on its own (each
// parcel is stored in one transaction), and its answer goes nowhere. The
// program ends without waiting for a job still running.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "watch/watch_check.h"

struct WatchCheckOutcome {
  WatchCheckReport report;
  QString error;  // the file could not be used, nothing was checked
};

class WatchCheckJob {
 public:
  using Done = std::function<void(const WatchCheckOutcome&)>;

  // Starts the check. `done` runs on the window thread, in `receiver`'s
  // context, unless the receiver has gone by then.
  static std::shared_ptr<WatchCheckJob> Start(const std::string& databasePath, ParcelQuery query,
                                              WatchCheckOptions options, QObject* receiver, Done done);
  ~WatchCheckJob();
  WatchCheckJob(const WatchCheckJob&) = delete;
  WatchCheckJob& operator=(const WatchCheckJob&) = delete;

  bool Finished() const { return finished_.load(); }
  // Its answer goes nowhere any more; the receiver calls it before it goes.
  void Abandon();

  // True while any job's worker is still at work.
  static bool AnyRunning();
  // Waits for every job's worker to end; the program's end and the tests
  // call it once nothing is running.
  static void JoinAll();

 private:
  WatchCheckJob() = default;
  void Run(const std::string& databasePath, const ParcelQuery& query, const WatchCheckOptions& options);

  std::mutex mutex_;
  QObject* receiver_ = nullptr;  // cleared by Abandon before it goes
  Done done_;
  std::atomic<bool> finished_{false};
  std::thread worker_;
};
