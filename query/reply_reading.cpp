#include "query/reply_reading.h"

#include <nlohmann/json.hpp>

#include "text/code_page.h"

namespace {

using Json = nlohmann::json;

Json ParseOrDiscard(std::string_view utf8) {
  return Json::parse(utf8, nullptr, /*allow_exceptions=*/false);
}

// Strings come back as code page 936 text; other values as their JSON text,
// which keeps a number or a nested object visible without guessing at it.
ReplyValue ValueText(const Json& value) {
  if (value.is_null() || value.is_discarded()) return std::nullopt;
  if (value.is_string()) return Code_Utf8ToAnsi(value.get_ref<const std::string&>());
  return Code_Utf8ToAnsi(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

ReplyValue Member(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(name);
  return found == object.end() ? std::nullopt : ValueText(*found);
}

}  // namespace

std::vector<CompanyCandidate> Reply_ReadCandidates(std::string_view detectionReply) {
  std::vector<CompanyCandidate> candidates;
  const Json reply = ParseOrDiscard(detectionReply);
  if (!reply.is_object()) return candidates;
  auto list = reply.find("auto");
  if (list == reply.end() || !list->is_array()) return candidates;
  for (const Json& item : *list) {
    ReplyValue code = Member(item, "comCode");
    if (!code || code->empty()) continue;
    candidates.push_back({std::move(*code), Member(item, "name").value_or(Text())});
  }
  return candidates;
}

TraceReplyFacts Reply_ReadTrace(std::string_view replyText) {
  TraceReplyFacts facts;
  // The reply arrives in code page 936; the parser wants UTF-8.
  const Json reply = ParseOrDiscard(Code_GbkToUtf8(replyText));
  if (!reply.is_object()) return facts;
  facts.readable = true;
  facts.number = Member(reply, "nu");
  facts.status = Member(reply, "status");
  facts.message = Member(reply, "message");
  facts.state = Member(reply, "state");
  facts.ischeck = Member(reply, "ischeck");
  facts.company = Member(reply, "com");
  auto data = reply.find("data");
  if (data == reply.end() || !data->is_array()) return facts;
  facts.entries.reserve(data->size());
  for (const Json& item : *data) {
    facts.entries.push_back({Member(item, "time"), Member(item, "ftime"), Member(item, "context"),
                             Member(item, "location")});
  }
  return facts;
}
