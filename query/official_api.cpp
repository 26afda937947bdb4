#include "query/official_api.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "query/reply_reading.h"
#include "query/track_service.h"

namespace {

using Json = nlohmann::json;

Json Parse(std::string_view utf8) { return Json::parse(utf8, nullptr, /*allow_exceptions=*/false); }

std::string StringMember(const Json& object, const char* name) {
  if (!object.is_object()) return {};
  auto found = object.find(name);
  if (found == object.end()) return {};
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number()) return found->dump();
  return {};
}

FailureKind KindOfReturnCode(std::string_view code) {
  if (code == "503" || code == "601" || code == "701") return FailureKind::Credentials;
  if (code == "408") return FailureKind::PhoneRequired;
  if (code == "500") return FailureKind::NotFound;
  if (code == "400") return FailureKind::NoCompany;
  if (code == "501" || code == "502") return FailureKind::Http;
  return FailureKind::Unreadable;
}

}  // namespace

std::string Official_DetectionAddress(std::string_view base, std::string_view number,
                               std::string_view key) {
  return std::string(base) + "/autonumber/auto?num=" + Query_PercentEncode(number) +
         "&key=" + Query_PercentEncode(key);
}

std::vector<CompanyCandidate> Official_ReadCandidates(std::string_view reply) {
  std::vector<CompanyCandidate> candidates;
  const Json list = Parse(reply);
  if (!list.is_array()) return candidates;
  for (const Json& item : list) {
    std::string code = StringMember(item, "comCode");
    if (code.empty()) continue;
    candidates.push_back({code, StringMember(item, "name")});
  }
  return candidates;
}

std::string Official_QueryParam(std::string_view company, std::string_view number,
                         std::string_view phone) {
  nlohmann::ordered_json param;
  param["com"] = std::string(company);
  param["num"] = std::string(number);
  if (!phone.empty()) param["phone"] = std::string(phone);
  param["resultv2"] = "1";
  return param.dump(-1, ' ', false, Json::error_handler_t::replace);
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
  const Json object = Parse(reply);
  if (!object.is_object()) return std::nullopt;
  auto result = object.find("result");
  const bool refused = result != object.end() && result->is_boolean() && !result->get<bool>();
  const std::string code = StringMember(object, "returnCode");
  if (!refused && code.empty()) return std::nullopt;
  return QueryFailure{.kind = KindOfReturnCode(code),
                      .serviceCode = code,
                      .serviceMessage = StringMember(object, "message")};
}
