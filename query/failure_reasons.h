#pragma once
// Tells why the tracking service's answer failed, from what its two exchanges
// brought back. The first fault on the road decides: the number, the
// network, the HTTP status, detection, then what the reply says. The failure
// holds the kind and the facts; its callers word it.

#include <optional>
#include <string_view>

#include "query/query_failure.h"
#include "query/query_result.h"
#include "web/web_access.h"

struct ExchangeRecord {
  bool sent = false;  // false when the step was skipped (no number, a known courier)
  WebOutcome outcome{};
  bool unreadable = false;  // the reply came, but is not the service's JSON
};

// A fault of the exchange itself (network, size, HTTP status), or nothing.
std::optional<QueryFailure> Failure_OfExchange(const ExchangeRecord& exchange);

// The service's ways of turning a scripted client away: a reply whose only
// entry says "查无结果" (echoing the number or not), or one that holds
// "非法访问" or "IP禁止访问". `reply` is the trace reply as fetched (UTF-8).
bool Reply_IsRefusal(const TraceReplyFacts& trace, std::string_view reply);

// What the tracking service's road to a trace reply went through.
struct TraceRoad {
  const ExchangeRecord& detection;
  const ExchangeRecord& trace;
  std::string_view reply;        // the trace reply as fetched, UTF-8
  const TraceReplyFacts& facts;  // read from it
  std::string_view companyCode;  // the courier it was asked for
  bool companyKnown = false;     // the courier was given, not detected
};

// The reason for a reply that did not echo the number; `typedNumber` is the
// number read for the comparison, UTF-8.
QueryFailure Failure_OfMismatch(const TraceRoad& road, std::string_view typedNumber);
