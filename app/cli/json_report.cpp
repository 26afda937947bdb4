#include "json_report.h"

#include <nlohmann/json.hpp>

#include "failure_words.h"
#include "query/parcel_state.h"
#include "text/code_page.h"

namespace {

// Keeps the members in the order the output promises.
using Json = nlohmann::ordered_json;

template <typename T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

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
          {"message", Cli_DescribeFailure(failure, number)}};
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
  Json document = Json::object();
  document["number"] = result.number;
  document["company"] = result.companyCode;
  document["matched"] = result.matched;
  document["candidates"] = Candidates(result);
  document["state"] = State(result.state);
  document["delivered"] = result.delivered;
  document["methods"] = MethodsShown(result);
  document["entries"] = Entries(result.entries);
  document["source"] = result.source;
  document["attempts"] = Attempts(result);
  document["companyName"] = OrNull(result.companyName);
  document["awaitingPickup"] = result.awaitingPickup;
  document["pickupCode"] = OrNull(result.pickupCode);
  if (result.failure) document["error"] = Error(*result.failure, result.number);
  // Bytes that are not UTF-8 (a broken reply) come out as U+FFFD instead of
  // ending the program.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
