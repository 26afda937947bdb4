#pragma once
// Tells why a query that wrote the error text failed, from what its two
// exchanges brought back. The first fault on the road decides: the number,
// the network, the HTTP status, detection, then what the reply says. The
// failure holds the kind and the facts; its callers word it.

#include <optional>
#include <string_view>

#include "query/query_failure.h"
#include "query/query_result.h"
#include "web/web_access.h"

struct ExchangeRecord {
  bool sent = false;  // false when the step was skipped (no number, --company)
  WebOutcome outcome;
  bool unreadable = false;  // the reply came, but is not the service's JSON
};

// A fault of the exchange itself (network, size, HTTP status), or nothing.
std::optional<QueryFailure> Failure_OfExchange(const ExchangeRecord& exchange);

// The reason for a result that did not match: `typedNumber` is the number
// read for the comparison and `reply` the trace reply as fetched, both
// UTF-8; `companyGiven` says the caller chose the company.
QueryFailure Failure_OfMismatch(const QueryResult& result, std::string_view typedNumber,
                                const ExchangeRecord& detection, const ExchangeRecord& trace,
                                std::string_view reply, bool companyGiven);
