#pragma once
// A stand-in for the tracking service's official query API on 127.0.0.1: it
// knows one customer and key, checks every request's key and signature the
// way the service does, and answers detection and queries in its format.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "loopback_server.h"

class OfficialService {
 public:
  static constexpr const char* Customer = "C0FFEE0123456789ABCDEF0123456789";
  static constexpr const char* Key = "sEcReTkEy42";

  OfficialService();

  std::string BaseUrl() const { return server_.BaseUrl(); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }

  // The query reply for a correctly signed request; by default the number is
  // echoed with two entries, in transit.
  void ServeQueryBody(std::string body);
  // The detection reply for the right key (a list with yuantong by default).
  void ServeDetectionBody(std::string body);

  // The reply the service gives to a number: every member it sends, entries
  // with more members than the web endpoints write.
  static std::string QueryReply(const std::string& number, bool delivered);
  // A form field of a request body, percent-decoded.
  static std::optional<std::string> FormValue(const std::string& body, const std::string& name);

 private:
  std::string Answer(const RecordedRequest& request);

  mutable std::mutex mutex_;
  std::optional<std::string> queryBody_;
  std::optional<std::string> detectionBody_;
  LoopbackServer server_;  // last: stops before the state it reads goes away
};
