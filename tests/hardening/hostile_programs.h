#pragma once
// What the hostile-reply suites share: a stand-in of the tracking service on
// 127.0.0.1 that answers each number with the body the test gives it (a
// healthy trace otherwise), the two programs run as child processes, and
// the memory budget every run must keep whatever a reply holds.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <stdlib.h>

#include <fstream>
#include <optional>

#include "cli/child_process.h"
#include "support/loopback_server.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"

// No reply under the body cap may make a program use more than this.
inline constexpr long MemoryBudgetKiB = 256 * 1024;

inline const std::string QueryProgram = PARCORA_QUERY_PROGRAM;

inline ChildResult RunQuery(const std::vector<std::string>& arguments) {
  return RunChild(QueryProgram, arguments);
}

// A run and the program's own peak resident memory, in KiB, as the kernel
// counted it (ru_maxrss), read through tests/hardening/probe's launcher.
struct MeasuredRun {
  ChildResult result;
  long peakKiB = -1;
};

// AddressSanitizer keeps freed blocks resident (up to 256 MB by default) to
// catch their use after free: the sanitizer's memory, not the program's. A
// measured run of a sanitized build gives it little room, so the figure is
// the program's (with the sanitizer's shadow and red zones, which stay).
class SanitizerQuarantineScope {
 public:
  SanitizerQuarantineScope() {
#if defined(__SANITIZE_ADDRESS__)
    const char* options = getenv("ASAN_OPTIONS");
    if (options) saved_ = options;
    setenv("ASAN_OPTIONS", (saved_.value_or("") + ":quarantine_size_mb=16").c_str(), 1);
#endif
  }
  ~SanitizerQuarantineScope() {
#if defined(__SANITIZE_ADDRESS__)
    if (saved_) {
      setenv("ASAN_OPTIONS", saved_->c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
#endif
  }
  SanitizerQuarantineScope(const SanitizerQuarantineScope&) = delete;
  SanitizerQuarantineScope& operator=(const SanitizerQuarantineScope&) = delete;

 private:
  std::optional<std::string> saved_;
};

inline MeasuredRun RunMeasured(const std::string& program, std::vector<std::string> arguments) {
  const SanitizerQuarantineScope quarantine;
  TemporaryDirectory directory;
  const std::string report = (directory.Path() / "peak").string();
  arguments.insert(arguments.begin(), {report, program});
  MeasuredRun run{RunChild(PARCORA_PEAK_MEMORY_LAUNCHER, arguments)};
  std::ifstream(report) >> run.peakKiB;
  return run;
}

// The trace entry every number without a body of its own is served.
inline const char HealthyTime[] = "2024-05-01 08:00:00";
inline const char HealthyContext[] = "已揽收";

// Detection names yuantong for every number; the trace request of a number
// gets its own body, or a healthy trace with one entry.
class HostileService {
 public:
  HostileService()
      : server_([this](const RecordedRequest& request) { return Answer(request); }) {}

  std::string BaseUrl() const { return server_.BaseUrl(); }
  void ServeTrace(const std::string& number, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[number] = std::move(body);
  }
  // How many trace requests asked for the number.
  int TraceRequests(const std::string& number) const {
    return TrackingService::TraceRequestsFor(server_.Requests(), number);
  }
  size_t RequestCount() const { return server_.Requests().size(); }

 private:
  std::string Answer(const RecordedRequest& request) {
    const std::string& target = request.target;
    if (target.starts_with("/autonumber/")) {
      return LoopbackServer::Response(
          200, TrackingService::DetectionReply(
                   TrackingService::QueryValue(target, "text").value_or(""), "yuantong"));
    }
    const std::string number = TrackingService::QueryValue(target, "postid").value_or("");
    std::string body;
    {
      std::lock_guard lock(mutex_);
      auto found = bodies_.find(number);
      body = found != bodies_.end()
                 ? found->second
                 : TrackingService::TraceReply(
                       number, {{HealthyTime, "", TrackingService::JsonEscape(HealthyContext), ""}});
    }
    return LoopbackServer::Response(200, body, {}, "application/json;charset=UTF-8");
  }

  mutable std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  LoopbackServer server_;  // last: stops before the bodies go away
};

// The report's pieces as parcora-query prints them (UTF-8).
inline const std::string StartBanner =
    "*************************** MorvyParcora 查询开始 ***************************\r\n\r\n";
inline const std::string ErrorText =
    "数据查询异常：单号不存在或者已经过期，请检查单号是否填写错误或者登陆Morvy网获取最新版本。";

// `parcora-query watch COMMAND --db=PATH ARGUMENTS...`
inline ChildResult RunWatch(const std::string& command, const std::string& database,
                            std::vector<std::string> arguments = {}) {
  arguments.insert(arguments.begin(), {"watch", command, "--db=" + database});
  return RunQuery(arguments);
}
