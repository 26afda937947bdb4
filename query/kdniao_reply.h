#pragma once
// What 快递鸟's replies say, read into values: the instant query's trace and
// the couriers a number may belong to. Texts are UTF-8 as the service sends
// them, with the AppKey masked wherever a reply should echo it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a reply ended, for the caller to map onto its own failure kinds.
enum class KdniaoOutcome {
  Ok,           // entries (or couriers) to show
  Credentials,  // refused for the account: its plan, its id, the signature
  NotFound,     // a well-formed reply with nothing in it
  Unreadable,   // not the service's JSON
};

struct KdniaoEntry {
  std::string time;                     // AcceptTime, as written
  std::string context;                  // AcceptStation
  std::optional<std::string> location;  // Location, where the reply names one
};

struct KdniaoTrace {
  KdniaoOutcome outcome = KdniaoOutcome::Unreadable;
  bool success = false;              // Success
  std::string reason;                // Reason, the service's own words; empty when null
  std::vector<KdniaoEntry> entries;  // newest first
  // State and StateEx on the tracking service's numbering (see kdniao_state.h).
  std::optional<int> state;
  bool delivered = false;
  bool awaitingPickup = false;
  std::string number;       // LogisticCode, as echoed
  std::string shipperCode;  // ShipperCode
  std::string businessId;   // EBusinessID
};

// Reads an instant-query reply (RequestType 8001 or 1002). `appKey` is
// masked as "***" in every text of the result.
KdniaoTrace Kdniao_ReadTrace(std::string_view reply, std::string_view appKey);

struct KdniaoShipper {
  std::string code;  // ShipperCode, e.g. "YTO"
  std::string name;  // ShipperName
};

struct KdniaoRecognition {
  KdniaoOutcome outcome = KdniaoOutcome::Unreadable;
  bool success = false;
  std::string reason;
  std::vector<KdniaoShipper> shippers;  // in the service's order, the likeliest first
};

// Reads a recognition reply (RequestType 2002).
KdniaoRecognition Kdniao_ReadRecognition(std::string_view reply, std::string_view appKey);

// Whether a refusal's reason is about the account rather than the parcel:
// no plan for the request type or its quota spent, a signature the service
// does not accept, an id it does not know, parameters it calls illegal.
bool Kdniao_IsAccountRefusal(std::string_view reason);
