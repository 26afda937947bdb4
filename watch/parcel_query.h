#pragma once
// The seam between the watch list and the query: the watch list asks one
// parcel at a time through a ParcelQuery function and stores what it answers.
// Whoever starts a check supplies the function (the watch list's own query,
// watch/watch_parcel_query.h, or a test's stand-in), so the check does not
// depend on how a query is made.
//
// Texts are UTF-8 and keep every character the user or the service gave.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "query/query_result.h"

// What the watch list knows of a parcel when it asks for it. The courier is
// known when the user named it (`company`) or an earlier check learnt it
// (`learntCompany`); with neither it is detected. An empty phone means: none
// given.
struct WatchedParcel {
  std::string number;
  std::string name;
  std::string company;  // named by the user
  std::string phone;
  std::string learntCompany{};  // what the last successful check used

  // The courier to ask for: the one the user named, else the one learnt.
  const std::string& KnownCompany() const { return company.empty() ? learntCompany : company; }
};

// One entry of a parcel's trace. Two entries are the same when their time
// and text are.
using ParcelTraceEntry = EntryText;

struct ParcelQueryResult {
  // Why the query failed; nothing when it succeeded.
  std::optional<QueryFailure> failure;
  // As the service lists them: newest first as a rule.
  std::vector<ParcelTraceEntry> entries;
  std::optional<int> state;  // the service's state number, 0..14, when it gave one
  bool delivered = false;    // the service marked the trace complete (ischeck "1")
  std::string company;       // the company code the query used
  std::string source;        // the name of the source that answered
  // The trace says the parcel waits at a station or locker, and the pickup
  // code when it gives one.
  bool awaitingPickup = false;
  std::optional<std::string> pickupCode;
};

using ParcelQuery = std::function<ParcelQueryResult(const WatchedParcel&)>;
