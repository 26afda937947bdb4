#include "query/official_api.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "query/json_reply_scan.h"
#include "query/track_service.h"

namespace {

using Kind = ScannedValue::Kind;

constexpr std::string_view kRefusalMembers[] = {"result", "returnCode", "message"};
enum RefusalMember { kResult, kReturnCode, kMessage };
constexpr std::string_view kCandidateMembers[] = {"comCode", "name"};
enum CandidateMember { kCode, kName };

// A string as it is, a number as its JSON text; empty for anything else.
std::string Words(const std::optional<ScannedValue>& value) {
  if (!value || (value->kind != Kind::String && value->kind != Kind::Number)) return {};
  return value->text;
}

FailureKind KindOfReturnCode(std::string_view code) {
  if (code == "503" || code == "601" || code == "701") return FailureKind::Credentials;
  if (code == "408") return FailureKind::PhoneRequired;
  if (code == "500") return FailureKind::NotFound;
  if (code == "400") return FailureKind::NoCompany;
  if (code == "501" || code == "502") return FailureKind::Http;
  return FailureKind::Unreadable;
}

// The refusal a reply's members make, if they make one.
std::optional<QueryFailure> RefusalOf(const ScannedFields& members) {
  const std::optional<ScannedValue>& result = members[kResult];
  const bool refused = result && result->kind == Kind::Boolean && !result->boolean;
  const std::string code = Words(members[kReturnCode]);
  if (!refused && code.empty()) return std::nullopt;
  return QueryFailure{.kind = KindOfReturnCode(code),
                      .serviceCode = code,
                      .serviceMessage = Words(members[kMessage])};
}

}  // namespace

std::string Official_DetectionAddress(std::string_view base, std::string_view number,
                               std::string_view key) {
  return std::string(base) + "/autonumber/auto?num=" + Query_PercentEncode(number) +
         "&key=" + Query_PercentEncode(key);
}

OfficialDetection Official_ReadDetection(std::string_view reply) {
  OfficialDetection detection;
  const ReplyScan scan =
      Reply_Scan(reply, {.members = kRefusalMembers,
                         .itemMembers = kCandidateMembers,
                         .otherItems = OtherItems::Skipped,
                         .listAtTop = true});
  if (!scan.readable) return detection;
  detection.readable = true;
  detection.refusal = RefusalOf(scan.members);
  for (const ScannedFields& item : scan.items) {
    std::string code = Words(item[kCode]);
    if (code.empty()) continue;
    detection.candidates.push_back({std::move(code), Words(item[kName])});
  }
  return detection;
}

std::vector<CompanyCandidate> Official_ReadCandidates(std::string_view reply) {
  return Official_ReadDetection(reply).candidates;
}

std::string Official_QueryParam(std::string_view company, std::string_view number,
                         std::string_view phone) {
  nlohmann::ordered_json param;
  param["com"] = std::string(company);
  param["num"] = std::string(number);
  if (!phone.empty()) param["phone"] = std::string(phone);
  param["resultv2"] = "1";
  return param.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> Official_Sign(std::string_view param, std::string_view key,
                                         std::string_view customer) {
  const std::string signed_ = std::string(param) + std::string(key) + std::string(customer);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(signed_.data(), signed_.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    return std::nullopt;
  }
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string sign;
  for (unsigned int i = 0; i < length; ++i) {
    sign += Hex[digest[i] >> 4];
    sign += Hex[digest[i] & 0x0F];
  }
  return sign;
}

std::optional<WebRequest> Official_QueryRequest(std::string_view base,
                                                const OfficialAccount& account,
                                                std::string_view company, std::string_view number,
                                                std::string_view phone) {
  const std::string param = Official_QueryParam(company, number, phone);
  const std::optional<std::string> sign = Official_Sign(param, account.key, account.customer);
  if (!sign) return std::nullopt;
  WebRequest request;
  request.url = std::string(base) + "/poll/query.do";
  request.method = HttpMethod::Post;
  request.postText = "customer=" + Query_PercentEncode(account.customer) + "&sign=" + *sign +
                     "&param=" + Query_PercentEncode(param);
  request.extraHeaders = "Content-Type: application/x-www-form-urlencoded";
  return request;
}

std::optional<QueryFailure> Official_ReadRefusal(std::string_view reply) {
  const ReplyScan scan = Reply_Scan(reply, {.members = kRefusalMembers});
  if (!scan.readable) return std::nullopt;
  return RefusalOf(scan.members);
}
