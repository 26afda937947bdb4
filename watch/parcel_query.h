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

// What the watch list knows of a parcel when it asks for it. An empty
// company means: detect it; an empty phone means: none given.
struct WatchedParcel {
  std::string number;
  std::string name;
  std::string company;
  std::string phone;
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
};

using ParcelQuery = std::function<ParcelQueryResult(const WatchedParcel&)>;
