#pragma once
// The facts of one query, as one value: what was asked, which sources were
// asked, what the one that answered said, and what each method run shows. The report, the command
// line's JSON, the watch list and the notifications are made from this
// value; nothing reads a report back.
//
// The facts are UTF-8 and keep every character the reply or the user gave;
// only the method runs hold code page 936, because they are what the
// report's frames show (query/report_frames.h).

#include <optional>
#include <string>
#include <vector>

#include "query/query_failure.h"
#include "query/report_frames.h"

// A button query empties the report box and writes hint lines; a timed
// query appends and writes none.
enum class QueryKind { Button, Timed };

// One company the detection reply offered, read from its list by member
// name; the name is empty where the reply gives none.
struct CompanyCandidate {
  std::string code;
  std::string name;
};

// One member of a reply entry: absent (or null) when the reply has no such
// member; a value of another JSON type is kept as its JSON text.
using ReplyValue = std::optional<std::string>;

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

// An entry's time and description, as what the watch list stores and a
// notification shows. Two entries are the same when their time and text are.
struct EntryText {
  std::string time;
  std::string context;

  bool operator==(const EntryText&) const = default;
};

// A source that was asked and failed before another answered (or before
// the query gave up).
struct SourceAttempt {
  std::string source;  // its name: "kuaidi100", "kdniao", "kuaidi100-official"
  QueryFailure failure;
};

struct QueryResult {
  QueryKind kind = QueryKind::Button;
  std::string number;                       // as given, read before the first request
  // The courier: as cut from the tracking service's detection reply, as the
  // user gave it, or another source's code as the directory maps it to the
  // tracking service's (that source's own code when the directory has none).
  std::string companyCode;
  // The courier's Chinese name in the courier directory; nothing when the
  // directory does not know the courier.
  std::optional<std::string> companyName;
  // The couriers detection offered, or, when no source could tell the
  // courier, those whose number patterns the number fits (guesses only).
  std::vector<CompanyCandidate> candidates;
  // Detection was asked of a source: the courier was not known, or the
  // learnt one knew no trace (so the caller may forget it).
  bool detectionRan = false;
  // The tracking service's trace reply, member by member, when one of its
  // sources answered last; empty otherwise.
  TraceReplyFacts trace;
  // The facts, whatever source answered: its entries newest first, the
  // state on the tracking service's numbering (0..14), and whether the
  // parcel is delivered.
  std::vector<ReplyEntry> entries;
  std::optional<int> state;
  bool delivered = false;
  // The reply echoed the number, so the report shows frames rather than the
  // error text. A reply can echo the number and still fail (a refusal).
  bool matched = false;
  std::vector<MethodRun> methods;           // in the order they ran, method one first
  // Why the query failed, when no source answered: set whenever the report
  // shows the error text, and also for an echoing refusal or an echoing
  // reply that is not the service's JSON (it gave no facts).
  std::optional<QueryFailure> failure;
  // The source that answered, or the last one asked when none did.
  std::string source;
  // The sources that failed, in the order they were asked: those before the
  // one that answered, or all of them when none did.
  std::vector<SourceAttempt> attempts;
  // The parcel waits at a station or locker for its recipient, and the
  // pickup code when the trace gives one.
  bool awaitingPickup = false;
  std::optional<std::string> pickupCode;
};
