#pragma once
// One seam, many sources of traces. A source turns a number, a courier (or
// none) and the phone digits into facts of one shape: entries newest first,
// the state on the tracking service's numbering, whether it is delivered, the
// courier, and the failure with its kind. The procedure (query_procedure.h)
// asks the sources in order and never asks which one it talks to; each source
// lives in a file of its own and is registered once, in trace_sources.cpp.
//
// Texts are UTF-8, except the web endpoints' reply in code page 936 that the
// window's two methods read.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "couriers/courier.h"
#include "query/query_result.h"
#include "query/query_source.h"
#include "query/source_settings.h"

class WebSessions;

// What one source said about the number.
struct SourceAnswer {
  // The courier asked for, in the source's own code; empty when none was known.
  std::string courier;
  // The tracking service's trace reply, member by member (its sources only).
  TraceReplyFacts reply;
  std::vector<ReplyEntry> entries;  // newest first
  std::optional<int> state;         // 0..14, the tracking service's numbering
  bool delivered = false;
  // The service's own state says the parcel lies in a locker or at a station.
  bool waitsForPickup = false;
  // The number came back in the reply, so the report shows frames: for the
  // web endpoints exactly as the window's procedure decides it.
  bool echoed = false;
  // The web endpoints' reply in code page 936, which the two methods read with
  // their patterns; nothing for a source whose frames are made from the entries.
  std::optional<Text> patternSubject;
  std::optional<QueryFailure> failure;
};

// Which couriers the number may belong to, as one source tells it.
struct SourceDetection {
  // The likeliest courier, in the source's own code; empty when it named none.
  std::string courier;
  // Every courier it offered, likeliest first, in its own codes.
  std::vector<CompanyCandidate> candidates;
  // The source cannot go on to the trace (a refused account, no courier).
  std::optional<QueryFailure> failure;
};

// One query's exchanges with one source. Detection, when it runs, comes
// first; a conversation may be asked for more than one trace.
class SourceConversation {
 public:
  virtual ~SourceConversation() = default;
  virtual SourceDetection Detect() = 0;
  // `courier` is in the source's own code; empty when none could be had.
  virtual SourceAnswer Trace(const std::string& courier) = 0;
  // After a refusal (FailureKind::Blocked): renews what may have caused it
  // and says whether asking once more is worth it.
  virtual bool RenewAfterRefusal() { return false; }
};

// What a source is started with.
struct SourceCall {
  const QuerySource& input;  // the number, read afresh for each use, and the exchange
  const SourceSettings& settings;
  std::string phone;          // the phone's last digits; empty when not given
  WebSessions* sessions = nullptr;  // the browser sessions the query may reuse
};

// How a source writes couriers: the tracking service's codes (yuantong) or
// 快递鸟's (YTO).
enum class CourierCoding { Kuaidi100, Kdniao };

class TraceSource {
 public:
  virtual ~TraceSource() = default;
  virtual CourierCoding Coding() const = 0;
  virtual std::unique_ptr<SourceConversation> Start(const SourceCall& call) const = 0;
};

// The one registration: the source of each id.
const TraceSource& TraceSource_Of(SourceId id);

// A courier's code in a coding; empty when it has none there.
std::string Courier_CodeIn(CourierCoding coding, const Courier& courier);
// The courier one of a coding's codes names, as the built-in directory knows it.
const Courier* Courier_OfCode(CourierCoding coding, std::string_view code);
