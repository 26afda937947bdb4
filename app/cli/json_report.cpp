#include "json_report.h"

#include <nlohmann/json.hpp>

#include "failure_words.h"
#include "terminal_text.h"
#include "query/parcel_state.h"
#include "text/code_page.h"

namespace {

// Keeps the members in the order the output promises.
using Json = nlohmann::ordered_json;

template <typename T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

std::string Dumped(const Json& value) {
  // Bytes that are not UTF-8 (a broken reply) come out as U+FFFD instead of
  // ending the program.
  return Cli_JsonEscapingControls(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// What the report's frames show, converted from the report's code page 936
// as the report text itself is: a character the code page lacks reads "?"
// here as it does in the report. Written as text entry by entry: a reply
// full of entries that match a method's pattern would make a tree of
// hundreds of thousands of objects.
std::string MethodsShown(const QueryResult& result) {
  std::string methods = "[";
  for (const MethodRun& run : result.methods) {
    if (methods.size() > 1) methods += ',';
    methods += "{\"method\":" + std::to_string(static_cast<int>(run.method)) + ",\"entries\":[";
    bool first = true;
    for (const ShownEntry& entry : run.entries) {
      methods += first ? "{\"time\":" : ",{\"time\":";
      methods += Dumped(Code_GbkToUtf8(entry.time));
      methods += ",\"context\":";
      methods += Dumped(Code_GbkToUtf8(entry.context));
      methods += '}';
      first = false;
    }
    methods += "]}";
  }
  return methods + "]";
}

Json Entries(const std::vector<ReplyEntry>& facts) {
  Json entries = Json::array();
  for (const ReplyEntry& entry : facts) {
    entries.push_back({{"time", OrNull(entry.time)},
                       {"ftime", OrNull(entry.ftime)},
                       {"context", OrNull(entry.context)},
                       {"location", OrNull(entry.location)}});
  }
  return entries;
}

Json Candidates(const QueryResult& result) {
  Json candidates = Json::array();
  for (const CompanyCandidate& candidate : result.candidates) {
    Json item = {{"code", candidate.code}};
    if (!candidate.name.empty()) item["name"] = candidate.name;
    candidates.push_back(std::move(item));
  }
  return candidates;
}

Json State(const std::optional<int>& state) {
  if (!state) return nullptr;
  return {{"number", *state}, {"name", State_Name(*state)}};
}

Json Error(const QueryFailure& failure, const std::string& number) {
  return {{"kind", Failure_KindName(failure.kind)},
          {"message", Cli_DescribeFailure(failure, number, Phrasing::English)}};
}

Json Attempts(const QueryResult& result) {
  Json attempts = Json::array();
  for (const SourceAttempt& attempt : result.attempts) {
    attempts.push_back({{"source", attempt.source}, {"error", Error(attempt.failure, result.number)}});
  }
  return attempts;
}

}  // namespace

std::string Cli_JsonDocument(const QueryResult& result) {
  std::string document = "{";
  auto member = [&document](std::string_view name, const std::string& value) {
    if (document.size() > 1) document += ',';
    document += '"';
    document += name;
    document += "\":";
    document += value;
  };
  member("number", Dumped(result.number));
  member("company", Dumped(result.companyCode));
  member("matched", result.matched ? "true" : "false");
  member("candidates", Dumped(Candidates(result)));
  member("state", Dumped(State(result.state)));
  member("delivered", result.delivered ? "true" : "false");
  member("methods", MethodsShown(result));
  member("entries", Dumped(Entries(result.entries)));
  member("source", Dumped(result.source));
  member("attempts", Dumped(Attempts(result)));
  member("companyName", Dumped(OrNull(result.companyName)));
  member("awaitingPickup", result.awaitingPickup ? "true" : "false");
  member("pickupCode", Dumped(OrNull(result.pickupCode)));
  if (result.failure) member("error", Dumped(Error(*result.failure, result.number)));
  return document + "}\n";
}
