#pragma once
// The facts of one query, as one value: what was asked, what the two
// replies said, and what each method run shows. The report, the command
// line's JSON and anything that compares runs are made from this value;
// nothing reads a report back.

#include <optional>
#include <vector>

#include "query/query_failure.h"
#include "text/date_time.h"
#include "text/text_primitives.h"

// A button query empties the report box and writes hint lines; a timed
// query appends and writes none.
enum class QueryKind { Button, Timed };

enum class QueryMethod { One = 1, Two = 2 };

// One company the detection reply offered, read from its "auto" list by
// member name; the name is empty where the reply gives none.
struct CompanyCandidate {
  Text code;
  Text name;
};

// One member of a reply entry: absent (or null) when the reply has no such
// member; a value of another JSON type is kept as its JSON text.
using ReplyValue = std::optional<Text>;

// One entry of the trace reply's "data" list, read by member name, so the
// order in which the service writes the members does not matter.
struct ReplyEntry {
  ReplyValue time;
  ReplyValue ftime;
  ReplyValue context;
  ReplyValue location;
};

// What the trace reply said, read by member name where present. A reply that
// is not a JSON object leaves every member absent and `readable` false.
struct TraceReplyFacts {
  bool readable = false;
  ReplyValue number;   // "nu"
  ReplyValue status;
  ReplyValue message;
  ReplyValue state;
  ReplyValue ischeck;
  ReplyValue company;  // "com"
  std::vector<ReplyEntry> entries;
};

// One entry as a method's frame shows it: the decoded time and description,
// without the separator between them and the line break after them.
struct ShownEntry {
  Text time;
  Text context;
};

struct MethodRun {
  QueryMethod method = QueryMethod::One;
  std::vector<ShownEntry> entries;
  DateTime finishedAt;  // the moment the frame's end banner names
};

struct QueryResult {
  QueryKind kind = QueryKind::Button;
  Text number;                              // as typed, read before the first request
  Text companyCode;                         // as cut from the detection reply
  std::vector<CompanyCandidate> candidates;
  TraceReplyFacts trace;
  Text echoedNumber;                        // as cut from the trace reply
  bool matched = false;                     // the reply echoed the typed number
  std::vector<MethodRun> methods;           // in the order they ran, method one first
  std::optional<QueryFailure> failure;      // why, when the reply did not match
};
