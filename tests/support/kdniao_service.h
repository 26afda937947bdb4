#pragma once
// A stand-in for 快递鸟's API on 127.0.0.1: it knows one account and checks
// every request the way the service does (a form body, all five fields, the
// business id, the signature made with the account's AppKey, a request type
// the account's plan covers), then answers instant queries and number
// recognition from tables. Every request is recorded as received.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "loopback_server.h"

class KdniaoService {
 public:
  static constexpr const char* BusinessId = "1237100";
  static constexpr const char* AppKey = "a9f3+&=快递鸟key";

  // One line of a trace, as the service writes it (oldest first).
  struct Trace {
    std::string time;
    std::string station;
    std::string location;  // written only for RequestType 8001, and only when not empty
  };

  struct Shipment {
    std::string shipperCode;
    std::string state;    // "State", e.g. "2"
    std::string stateEx;  // "StateEx", written only for RequestType 8001
    std::vector<Trace> traces;
    // Not empty: the courier shows the trace only to a request whose
    // CustomerName holds these digits, and answers others as it answers an
    // unknown number.
    std::string customerName;
  };

  explicit KdniaoService(std::string businessId = BusinessId, std::string appKey = AppKey);

  std::string BaseUrl() const { return server_.BaseUrl(); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }

  // The trace of a number with its courier; any other number or courier has none.
  void ServeShipment(const std::string& number, Shipment shipment);
  // What recognition names for a number, {ShipperCode, ShipperName}, likeliest first.
  void ServeShippers(const std::string& number,
                     std::vector<std::pair<std::string, std::string>> shippers);
  // The request types the account's plan covers (8001, 1002 and 2002 at
  // start); the others answer "没有可用套餐".
  void ServePlans(std::set<int> requestTypes);
  // This body for every request that passes the checks, instead of the tables.
  void ServeBody(std::string body);

  // A form field of a body as the service reads it ("+" is a space, %XX a byte).
  static std::optional<std::string> FormValue(const std::string& body, const std::string& name);
  // The signature the service expects, computed its own way.
  static std::string ExpectedSign(const std::string& requestData, const std::string& appKey);

 private:
  std::string Answer(const RecordedRequest& request);
  std::string TraceReply(int requestType, const std::string& requestData) const;
  std::string RecognitionReply(const std::string& requestData) const;
  std::string Refusal(const std::string& reason) const;

  const std::string businessId_;
  const std::string appKey_;
  mutable std::mutex mutex_;
  std::map<std::string, Shipment> shipments_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> shippers_;
  std::set<int> plans_ = {8001, 1002, 2002};
  std::optional<std::string> body_;
  LoopbackServer server_;  // last: stops before the state it reads goes away
};
