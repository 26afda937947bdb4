#include "json_report.h"

#include <nlohmann/json.hpp>

#include "failure_words.h"
#include "query/parcel_state.h"
#include "text/code_page.h"

namespace {

// Keeps the members in the order the output promises.
using Json = nlohmann::ordered_json;

Json OrNull(const ReplyValue& value) { return value ? Json(*value) : Json(nullptr); }

// What the report's frames show, converted from the report's code page 936
// as the report text itself is: a character the code page lacks reads "?"
// here as it does in the report.
Json MethodsShown(const QueryResult& result) {
  Json methods = Json::array();
  for (const MethodRun& run : result.methods) {
    Json entries = Json::array();
    for (const ShownEntry& entry : run.entries) {
      entries.push_back(
          {{"time", Code_GbkToUtf8(entry.time)}, {"context", Code_GbkToUtf8(entry.context)}});
    }
    methods.push_back({{"method", static_cast<int>(run.method)}, {"entries", std::move(entries)}});
  }
  return methods;
}

Json ReplyEntries(const TraceReplyFacts& trace) {
  Json entries = Json::array();
  for (const ReplyEntry& entry : trace.entries) {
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

Json State(const TraceReplyFacts& trace) {
  const std::optional<int> state = State_Number(trace);
  if (!state) return nullptr;
  return {{"number", *state}, {"name", State_Name(*state)}};
}

}  // namespace

std::string Cli_JsonDocument(const QueryResult& result) {
  Json document = Json::object();
  document["number"] = result.number;
  document["company"] = result.companyCode;
  document["matched"] = result.matched;
  document["candidates"] = Candidates(result);
  document["state"] = State(result.trace);
  document["delivered"] = State_Delivered(result.trace);
  document["methods"] = MethodsShown(result);
  document["entries"] = ReplyEntries(result.trace);
  if (result.failure) {
    document["error"] = {{"kind", Failure_KindName(result.failure->kind)},
                         {"message", Cli_DescribeFailure(*result.failure, result.number)}};
  }
  // Bytes that are not UTF-8 (a broken reply) come out as U+FFFD instead of
  // ending the program.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
