#include "json_report.h"

#include <nlohmann/json.hpp>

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

}  // namespace

std::string Cli_JsonDocument(const QueryResult& result) {
  Json document = Json::object();
  document["number"] = Utf8(result.number);
  // The detection reply is cut as fetched, so the code is still the service's UTF-8.
  document["company"] = result.companyCode;
  document["matched"] = result.matched;
  document["methods"] = MethodsShown(result);
  document["entries"] = ReplyEntries(result.trace);
  // Bytes that are not UTF-8 (a broken reply) come out as U+FFFD instead of
  // ending the program.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
