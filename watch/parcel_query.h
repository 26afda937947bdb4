#pragma once
// The seam between the watch list and the query: the watch list asks one
// parcel at a time through a ParcelQuery function and stores what it answers.
// Whoever starts a check supplies the function (the command line builds it
// from --backend and --service; the tests pass a stand-in), so nothing here
// knows how a query is made.
//
// Texts are code page 936 (Text), as everywhere in the core.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/text_primitives.h"

// What the watch list knows of a parcel when it asks for it. An empty
// company means: detect it; an empty phone means: none given.
struct WatchedParcel {
  Text number;
  Text name;
  Text company;
  Text phone;
};

// One entry of a parcel's trace. Two entries are the same when their time
// and text are.
struct ParcelTraceEntry {
  Text time;
  Text context;

  bool operator==(const ParcelTraceEntry&) const = default;
};

struct ParcelQueryResult {
  bool succeeded = false;
  // On failure: network, http, no-company, not-found, phone-required,
  // blocked, mismatch, credentials or unreadable.
  std::string failureKind;
  std::string failureMessage;  // on failure: one line, UTF-8
  // As the service lists them: newest first as a rule.
  std::vector<ParcelTraceEntry> entries;
  std::optional<int> state;  // the service's state number, 0..14, when it gave one
  bool delivered = false;    // the service marked the trace complete (ischeck "1")
  Text company;              // the company code the query used
};

using ParcelQuery = std::function<ParcelQueryResult(const WatchedParcel&)>;
