#include "json_report.h"

#include <nlohmann/json.hpp>

#include "query/parcel_state.h"
#include "text/code_page.h"

namespace {

// Keeps the members in the order the output promises.
using Json = nlohmann::ordered_json;

Json Utf8(const Text& text) { return Code_GbkToUtf8(text); }

Json Utf8OrNull(const ReplyValue& value) { return value ? Utf8(*value) : Json(nullptr); }

Json MethodsShown(const QueryResult& result) {
  Json methods = Json::array();
  for (const MethodRun& run : result.methods) {
    Json entries = Json::array();
    for (const ShownEntry& entry : run.entries) {
      entries.push_back({{"time", Utf8(entry.time)}, {"context", Utf8(entry.context)}});
    }
    methods.push_back({{"method", static_cast<int>(run.method)}, {"entries", std::move(entries)}});
  }
  return methods;
}

Json ReplyEntries(const TraceReplyFacts& trace) {
  Json entries = Json::array();
  for (const ReplyEntry& entry : trace.entries) {
    entries.push_back({{"time", Utf8OrNull(entry.time)},
                       {"ftime", Utf8OrNull(entry.ftime)},
                       {"context", Utf8OrNull(entry.context)},
                       {"location", Utf8OrNull(entry.location)}});
  }
  return entries;
}

Json Candidates(const QueryResult& result) {
  Json candidates = Json::array();
  for (const CompanyCandidate& candidate : result.candidates) {
    Json item = {{"code", Utf8(candidate.code)}};
    if (!candidate.name.empty()) item["name"] = Utf8(candidate.name);
    candidates.push_back(std::move(item));
  }
  return candidates;
}

Json State(const TraceReplyFacts& trace) {
  const std::optional<int> state = State_Number(trace);
  if (!state) return nullptr;
  return {{"number", *state}, {"name", Utf8(State_Name(*state))}};
}

}  // namespace

std::string Cli_JsonDocument(const QueryResult& result) {
  Json document = Json::object();
  document["number"] = Utf8(result.number);
  // The detection reply is cut as fetched, so the code is still the service's UTF-8.
  document["company"] = result.companyCode;
  document["matched"] = result.matched;
  document["candidates"] = Candidates(result);
  document["state"] = State(result.trace);
  document["delivered"] = State_Delivered(result.trace);
  document["methods"] = MethodsShown(result);
  document["entries"] = ReplyEntries(result.trace);
  if (result.failure) {
    document["error"] = {{"kind", Failure_KindName(result.failure->kind)},
                         {"message", Utf8(result.failure->message)}};
  }
  // Bytes that are not UTF-8 (a broken reply) come out as U+FFFD instead of
  // ending the program.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
