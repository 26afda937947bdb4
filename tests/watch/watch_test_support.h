#pragma once
// What the watch list's tests share: a file's bytes, parcora-query's watch commands as a child process with chosen
// environment variables, and a stand-in tracking service whose replies the
// test sets per number and changes between checks.

#include <filesystem>
#include <map>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <string>
#include <vector>

#include "cli/child_process.h"
#include "support/loopback_server.h"
#include "support/temporary_directory.h"

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The lines of a program's output, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// `parcora-query watch ARGUMENTS`, with NAME=VALUE pairs added to its
// environment.
ChildResult RunWatch(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {});
// The same with the file `inputFile` names as its standard input.
ChildResult RunWatchReading(const std::string& inputFile, const std::vector<std::string>& arguments);
// The same, left running for the test to watch and stop.
std::unique_ptr<ChildProcess> StartWatch(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment = {});

// One entry as the stand-in serves it; UTF-8, any bytes (they are written
// as JSON escapes, as the service writes them).
struct ServedEntry {
  std::string time;
  std::string context;
};

// The tracking service's two requests on 127.0.0.1, answered per number.
// A number it has not been told about is not found.
class ParcelServiceStandIn {
 public:
  ParcelServiceStandIn();
  ~ParcelServiceStandIn();  // releases stalled requests first

  std::string BaseUrl() const { return server_.BaseUrl(); }

  // The trace of a number, newest entry first.
  void Serve(const std::string& number, std::vector<ServedEntry> entries, bool delivered = false,
             int state = 0);
  void ServeNotFound(const std::string& number);
  // The detection request of this number is held until ReleaseStalls or
  // the end of the stand-in.
  void Stall(const std::string& number);
  // Lets the held requests go and holds no more.
  void ReleaseStalls();

  // How many trace requests asked for the number.
  int TraceRequests(const std::string& number) const;
  // Every request so far, in order, one line each: "detect NUMBER" or
  // "trace NUMBER COMPANY".
  std::vector<std::string> RequestLog() const;
  void ClearRequestLog() { server_.ClearRequests(); }
  // Waits until the detection request of a number has come; the limit only
  // keeps a broken child from hanging the suite.
  bool WaitForDetection(const std::string& number, int safetyLimitMilliseconds = 60000) const;

 private:
  struct Trace {
    std::vector<ServedEntry> entries;
    bool delivered = false;
    int state = 0;
  };
  std::string Answer(const RecordedRequest& request);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool releasing_ = false;
  std::map<std::string, Trace> traces_;
  std::map<std::string, bool> stalled_;
  LoopbackServer server_;  // last: stops before the state it reads goes away
};
