#include "official_service.h"

#include <openssl/evp.h>

#include "tracking_service.h"

namespace {

std::string Md5Upper(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += Hex[digest[i] >> 4];
    hex += Hex[digest[i] & 0x0F];
  }
  return hex;
}

std::string Refusal(const std::string& code, const std::string& message) {
  return "{\"result\":false,\"returnCode\":\"" + code + "\",\"message\":\"" + message + "\"}";
}

std::string Json(const std::string& body) {
  return LoopbackServer::Response(200, body, {}, "application/json;charset=UTF-8");
}

}  // namespace

OfficialService::OfficialService()
    : server_([this](const RecordedRequest& request) { return Answer(request); }) {}

void OfficialService::ServeQueryBody(std::string body) {
  std::lock_guard lock(mutex_);
  queryBody_ = std::move(body);
}

void OfficialService::ServeDetectionBody(std::string body) {
  std::lock_guard lock(mutex_);
  detectionBody_ = std::move(body);
}

std::string OfficialService::QueryReply(const std::string& number, bool delivered) {
  return "{\"message\":\"ok\",\"nu\":\"" + number + "\",\"ischeck\":\"" +
         (delivered ? "1" : "0") + "\",\"condition\":\"F00\",\"com\":\"yuantong\","
         "\"status\":\"200\",\"state\":\"" + (delivered ? "3" : "0") + "\",\"data\":["
         "{\"time\":\"2016-09-22 08:05:03\",\"context\":\"【上海市】快件已签收\","
         "\"ftime\":\"2016-09-22 08:05:03\",\"areaCode\":\"CN310000\",\"areaName\":\"上海\","
         "\"status\":\"签收\",\"location\":\"上海\"},"
         "{\"time\":\"2016-09-21 20:00:00\",\"context\":\"【杭州市】快件已发出\","
         "\"ftime\":\"2016-09-21 20:00:00\",\"areaCode\":null,\"areaName\":null,"
         "\"status\":\"在途\"}]}";
}

std::optional<std::string> OfficialService::FormValue(const std::string& body,
                                                      const std::string& name) {
  return TrackingService::QueryValue("/?" + body, name);
}

std::string OfficialService::Answer(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  const std::string& target = request.target;
  if (request.method == "GET" && target.starts_with("/autonumber/auto?")) {
    if (TrackingService::QueryValue(target, "key") != Key) return Json(Refusal("701", "key缺失"));
    if (detectionBody_) return Json(*detectionBody_);
    return Json("[{\"comCode\":\"yuantong\",\"name\":\"圆通速递\",\"lengthPre\":10},"
                "{\"comCode\":\"zhongtong\",\"name\":\"中通快递\",\"lengthPre\":12}]");
  }
  if (request.method == "POST" && target == "/poll/query.do") {
    const auto customer = FormValue(request.body, "customer");
    const auto sign = FormValue(request.body, "sign");
    const auto param = FormValue(request.body, "param");
    if (!customer || !sign || !param) return Json(Refusal("400", "参数缺失"));
    if (*customer != Customer || *sign != Md5Upper(*param + Key + Customer)) {
      return Json(Refusal("503", "验证签名失败"));
    }
    if (queryBody_) return Json(*queryBody_);
    const auto numberAt = param->find("\"num\":\"");
    const auto numberEnd = param->find('"', numberAt + 7);
    return Json(QueryReply(param->substr(numberAt + 7, numberEnd - numberAt - 7), false));
  }
  return LoopbackServer::Response(404, "");
}
