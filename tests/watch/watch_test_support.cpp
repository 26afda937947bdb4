#include "watch_test_support.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/tracking_service.h"

namespace {

const std::string QueryProgram = PARCORA_QUERY_PROGRAM;

std::vector<std::string> EnvCommandLine(const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& environment) {
  std::vector<std::string> line = environment;
  line.push_back(QueryProgram);
  line.push_back("watch");
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

// A JSON string in the service's way: ASCII only, the rest escaped.
std::string JsonString(const std::string& utf8) {
  return nlohmann::json(utf8).dump(-1, ' ', /*ensure_ascii=*/true,
                                   nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ChildResult RunWatch(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment) {
  return RunChild("/usr/bin/env", EnvCommandLine(arguments, environment));
}

ChildResult RunWatchReading(const std::string& inputFile, const std::vector<std::string>& arguments) {
  return RunChild("/usr/bin/env", EnvCommandLine(arguments, {}), inputFile);
}

std::unique_ptr<ChildProcess> StartWatch(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment) {
  return std::make_unique<ChildProcess>("/usr/bin/env", EnvCommandLine(arguments, environment));
}

ParcelServiceStandIn::ParcelServiceStandIn()
    : server_([this](const RecordedRequest& request) { return Answer(request); }) {}

ParcelServiceStandIn::~ParcelServiceStandIn() { ReleaseStalls(); }

void ParcelServiceStandIn::ReleaseStalls() {
  std::lock_guard lock(mutex_);
  stalled_.clear();
  releasing_ = true;
  released_.notify_all();
}

void ParcelServiceStandIn::Serve(const std::string& number, std::vector<ServedEntry> entries,
                                 bool delivered, int state) {
  std::lock_guard lock(mutex_);
  traces_[number] = {std::move(entries), delivered, state};
}

void ParcelServiceStandIn::ServeNotFound(const std::string& number) {
  std::lock_guard lock(mutex_);
  traces_.erase(number);
}

void ParcelServiceStandIn::Stall(const std::string& number) {
  std::lock_guard lock(mutex_);
  stalled_[number] = true;
  releasing_ = false;
}

int ParcelServiceStandIn::TraceRequests(const std::string& number) const {
  return TrackingService::TraceRequestsFor(server_.Requests(), number);
}

std::vector<std::string> ParcelServiceStandIn::RequestLog() const {
  std::vector<std::string> log;
  for (const RecordedRequest& request : server_.Requests()) {
    const std::string& target = request.target;
    if (target.starts_with("/autonumber/autoComNum?")) {
      log.push_back("detect " + TrackingService::QueryValue(target, "text").value_or(""));
    } else if (target.starts_with("/query?")) {
      log.push_back("trace " + TrackingService::QueryValue(target, "postid").value_or("") + " " +
                    TrackingService::QueryValue(target, "type").value_or(""));
    } else {
      log.push_back("other " + target);
    }
  }
  return log;
}

bool ParcelServiceStandIn::WaitForDetection(const std::string& number,
                                            int safetyLimitMilliseconds) const {
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(safetyLimitMilliseconds);
  while (std::chrono::steady_clock::now() < limit) {
    for (const RecordedRequest& request : server_.Requests()) {
      if (request.target.starts_with("/autonumber/autoComNum?") &&
          TrackingService::QueryValue(request.target, "text") == number) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string ParcelServiceStandIn::Answer(const RecordedRequest& request) {
  std::unique_lock lock(mutex_);
  const std::string& target = request.target;
  if (target.starts_with("/autonumber/autoComNum?")) {
    std::string number = TrackingService::QueryValue(target, "text").value_or("");
    if (stalled_.count(number)) released_.wait(lock, [this] { return releasing_; });
    return LoopbackServer::Response(200, TrackingService::DetectionReply(number, "yuantong"), {},
                                    "application/json;charset=UTF-8");
  }
  if (!target.starts_with("/query?")) return LoopbackServer::Response(404, "");
  std::string number = TrackingService::QueryValue(target, "postid").value_or("");
  auto found = traces_.find(number);
  if (found == traces_.end()) {
    return LoopbackServer::Response(200, TrackingService::NotFoundReply(), {},
                                    "application/json;charset=UTF-8");
  }
  const Trace& trace = found->second;
  std::ostringstream body;
  body << "{\"message\":\"ok\",\"nu\":" << JsonString(number) << ",\"ischeck\":\""
       << (trace.delivered ? "1" : "0") << "\",\"condition\":\"F00\",\"com\":\"yuantong\","
       << "\"status\":\"200\",\"state\":\"" << trace.state << "\",\"data\":[";
  for (size_t i = 0; i < trace.entries.size(); ++i) {
    const ServedEntry& entry = trace.entries[i];
    body << (i ? "," : "") << "{\"time\":" << JsonString(entry.time) << ",\"ftime\":"
         << JsonString(entry.time) << ",\"context\":" << JsonString(entry.context) << "}";
  }
  body << "]}";
  return LoopbackServer::Response(200, body.str(), {}, "application/json;charset=UTF-8");
}
