#include "query/kdniao_request.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "query/track_service.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

// The exact text that is both signed and sent; a byte that is not UTF-8
// becomes U+FFFD in both, so the two never differ.
std::string Compact(const OrderedJson& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct DigestDeleter {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

// The lower-case hex MD5 of text, from the library's current provider.
std::optional<std::string> Md5Hex(std::string_view text) {
  const std::unique_ptr<EVP_MD, DigestDeleter> md5(EVP_MD_fetch(nullptr, "MD5", nullptr));
  if (!md5) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, md5.get(), nullptr) != 1 ||
      length != 16) {
    return std::nullopt;
  }
  static constexpr char Hex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += Hex[digest[i] >> 4];
    hex += Hex[digest[i] & 0x0F];
  }
  return hex;
}

std::string Base64(std::string_view bytes) {
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  encoded.resize(static_cast<size_t>(std::max(length, 0)));
  return encoded;
}

std::string BaseOf(const SourceSettings& settings) {
  return settings.base.empty() ? Source_BuiltInBase(SourceId::Kdniao) : settings.base;
}

std::optional<WebRequest> SignedRequest(const SourceSettings& settings, int requestType,
                                        const std::string& requestData) {
  const KdniaoAccount& account = settings.kdniao;
  if (account.businessId.empty() || account.appKey.empty()) return std::nullopt;
  const std::optional<std::string> sign = Kdniao_DataSign(requestData, account.appKey);
  if (!sign) return std::nullopt;
  WebRequest request;
  request.url = BaseOf(settings) + std::string(kKdniaoPath);
  request.method = HttpMethod::Post;
  request.postText = "RequestData=" + Query_PercentEncode(requestData) +
                     "&EBusinessID=" + Query_PercentEncode(account.businessId) +
                     "&RequestType=" + std::to_string(requestType) +
                     "&DataSign=" + Query_PercentEncode(*sign) + "&DataType=2";
  request.extraHeaders = "Content-Type: application/x-www-form-urlencoded;charset=utf-8";
  return request;
}

}  // namespace

std::string Kdniao_TraceData(std::string_view shipperCode, std::string_view number,
                             std::string_view phone) {
  OrderedJson data;
  data["OrderCode"] = "";
  data["ShipperCode"] = std::string(shipperCode);
  data["LogisticCode"] = std::string(number);
  if (IsDigits(phone)) data["CustomerName"] = std::string(phone);
  return Compact(data);
}

std::string Kdniao_RecognitionData(std::string_view number) {
  OrderedJson data;
  data["LogisticCode"] = std::string(number);
  return Compact(data);
}

std::optional<std::string> Kdniao_DataSign(std::string_view requestData, std::string_view appKey) {
  std::string signedText(requestData);
  signedText += appKey;
  const std::optional<std::string> hex = Md5Hex(signedText);
  if (!hex) return std::nullopt;
  return Base64(*hex);
}

std::optional<WebRequest> Kdniao_TraceRequest(const SourceSettings& settings,
                                              std::string_view shipperCode, std::string_view number,
                                              std::string_view phone) {
  return SignedRequest(settings, settings.kdniao.requestType,
                       Kdniao_TraceData(shipperCode, number, phone));
}

std::optional<WebRequest> Kdniao_RecognitionRequest(const SourceSettings& settings,
                                                    std::string_view number) {
  return SignedRequest(settings, kKdniaoRecognitionType, Kdniao_RecognitionData(number));
}
