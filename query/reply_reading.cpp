#include "query/reply_reading.h"

#include "query/json_reply_scan.h"
#include "text/utf8.h"

namespace {

using Kind = ScannedValue::Kind;

constexpr std::string_view kTraceMembers[] = {"nu", "status", "message", "state", "ischeck", "com"};
enum TraceMember { kNumber, kStatus, kMessage, kState, kIscheck, kCompany };
constexpr std::string_view kEntryMembers[] = {"time", "ftime", "context", "location"};
enum EntryMember { kTime, kFtime, kContext, kLocation };

constexpr std::string_view kCandidateMembers[] = {"comCode", "name"};
enum CandidateMember { kCode, kName };

// The parser refuses malformed UTF-8 anywhere; one bad byte should not hide
// the rest of the reply, so a reply that is not well-formed is read again
// repaired. One that fails for any other reason is not.
ReplyScan ScanRepairing(std::string_view utf8, const ReplyShape& shape) {
  ReplyScan scan = Reply_Scan(utf8, shape);
  if (scan.readable || Utf8_IsWellFormed(utf8)) return scan;
  return Reply_Scan(Utf8_Repaired(utf8), shape);
}

// Strings come back as they are; other values as their JSON text, which
// keeps a number or a nested object visible without guessing at it.
ReplyValue ValueText(std::optional<ScannedValue>& value) {
  if (!value || value->kind == Kind::Null) return std::nullopt;
  if (value->kind == Kind::Boolean) return value->boolean ? "true" : "false";
  return std::move(value->text);
}

}  // namespace

DetectionFacts Reply_ReadDetection(std::string_view detectionReply) {
  DetectionFacts facts;
  ReplyScan scan = ScanRepairing(
      detectionReply, {.listName = "auto", .itemMembers = kCandidateMembers,
                       .otherItems = OtherItems::Skipped});
  if (!scan.readable) return facts;
  facts.readable = true;
  for (ScannedFields& item : scan.items) {
    ReplyValue code = ValueText(item[kCode]);
    if (!code || code->empty()) continue;
    facts.candidates.push_back({std::move(*code), ValueText(item[kName]).value_or(std::string())});
  }
  return facts;
}

std::vector<CompanyCandidate> Reply_ReadCandidates(std::string_view detectionReply) {
  return Reply_ReadDetection(detectionReply).candidates;
}

TraceReplyFacts Reply_ReadTrace(std::string_view reply) {
  TraceReplyFacts facts;
  ReplyScan scan = ScanRepairing(reply, {.members = kTraceMembers,
                                         .listName = "data",
                                         .itemMembers = kEntryMembers,
                                         .otherItems = OtherItems::Skipped});
  if (!scan.readable) return facts;
  facts.readable = true;
  ScannedFields& members = scan.members;
  facts.number = ValueText(members[kNumber]);
  facts.status = ValueText(members[kStatus]);
  facts.message = ValueText(members[kMessage]);
  facts.state = ValueText(members[kState]);
  facts.ischeck = ValueText(members[kIscheck]);
  facts.company = ValueText(members[kCompany]);
  facts.entries.reserve(scan.items.size());
  for (ScannedFields& item : scan.items) {
    facts.entries.push_back({ValueText(item[kTime]), ValueText(item[kFtime]),
                             ValueText(item[kContext]), ValueText(item[kLocation])});
  }
  return facts;
}
