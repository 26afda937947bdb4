#include "query/reply_reading.h"

#include <nlohmann/json.hpp>

#include "text/utf8.h"

namespace {

using Json = nlohmann::json;

Json Parse(std::string_view utf8) {
  Json parsed = Json::parse(utf8, nullptr, /*allow_exceptions=*/false);
  // The parser refuses malformed UTF-8 anywhere; one bad byte should not
  // hide the rest of the reply.
  if (parsed.is_discarded()) parsed = Json::parse(Utf8_Repaired(utf8), nullptr, false);
  return parsed;
}

// Strings come back as they are; other values as their JSON text, which
// keeps a number or a nested object visible without guessing at it.
ReplyValue ValueText(const Json& value) {
  if (value.is_null() || value.is_discarded()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ReplyValue Member(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(name);
  return found == object.end() ? std::nullopt : ValueText(*found);
}

}  // namespace

std::vector<CompanyCandidate> Reply_ReadCandidates(std::string_view detectionReply) {
  std::vector<CompanyCandidate> candidates;
  const Json reply = Parse(detectionReply);
  if (!reply.is_object()) return candidates;
  auto list = reply.find("auto");
  if (list == reply.end() || !list->is_array()) return candidates;
  for (const Json& item : *list) {
    ReplyValue code = Member(item, "comCode");
    if (!code || code->empty()) continue;
    candidates.push_back({std::move(*code), Member(item, "name").value_or(std::string())});
  }
  return candidates;
}

TraceReplyFacts Reply_ReadTrace(std::string_view reply) {
  TraceReplyFacts facts;
  const Json object = Parse(reply);
  if (!object.is_object()) return facts;
  facts.readable = true;
  facts.number = Member(object, "nu");
  facts.status = Member(object, "status");
  facts.message = Member(object, "message");
  facts.state = Member(object, "state");
  facts.ischeck = Member(object, "ischeck");
  facts.company = Member(object, "com");
  auto data = object.find("data");
  if (data == object.end() || !data->is_array()) return facts;
  facts.entries.reserve(data->size());
  for (const Json& item : *data) {
    facts.entries.push_back({Member(item, "time"), Member(item, "ftime"), Member(item, "context"),
                             Member(item, "location")});
  }
  return facts;
}
