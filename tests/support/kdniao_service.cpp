#include "kdniao_service.h"

#include <openssl/evp.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "tracking_service.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* kPath = "/Ebusiness/EbusinessOrderHandle.aspx";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormDecode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Json(const std::string& body) {
  return LoopbackServer::Response(200, body, {}, "application/json;charset=utf-8");
}

std::string Member(const nlohmann::json& data, const char* name) {
  const auto found = data.find(name);
  return found != data.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

KdniaoService::KdniaoService(std::string businessId, std::string appKey)
    : businessId_(std::move(businessId)),
      appKey_(std::move(appKey)),
      server_([this](const RecordedRequest& request) { return Answer(request); }) {}

void KdniaoService::ServeShipment(const std::string& number, Shipment shipment) {
  std::lock_guard lock(mutex_);
  shipments_[number] = std::move(shipment);
}

void KdniaoService::ServeShippers(const std::string& number,
                                  std::vector<std::pair<std::string, std::string>> shippers) {
  std::lock_guard lock(mutex_);
  shippers_[number] = std::move(shippers);
}

void KdniaoService::ServePlans(std::set<int> requestTypes) {
  std::lock_guard lock(mutex_);
  plans_ = std::move(requestTypes);
}

void KdniaoService::ServeBody(std::string body) {
  std::lock_guard lock(mutex_);
  body_ = std::move(body);
}

std::optional<std::string> KdniaoService::FormValue(const std::string& body,
                                                    const std::string& name) {
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string_view pair(body.data() + start, end - start);
    const size_t equals = pair.find('=');
    if (FormDecode(pair.substr(0, equals)) == name) {
      return equals == std::string_view::npos ? std::string() : FormDecode(pair.substr(equals + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::string KdniaoService::ExpectedSign(const std::string& requestData, const std::string& appKey) {
  const std::string signedText = requestData + appKey;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(signedText.data(), signedText.size(), digest, &length, EVP_md5(), nullptr);
  char hex[2 * EVP_MAX_MD_SIZE + 1] = {};
  for (unsigned int i = 0; i < length; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  unsigned char base64[4 * EVP_MAX_MD_SIZE] = {};
  const int size = EVP_EncodeBlock(base64, reinterpret_cast<unsigned char*>(hex), 2 * length);
  return std::string(reinterpret_cast<char*>(base64), size);
}

std::string KdniaoService::Refusal(const std::string& reason) const {
  OrderedJson reply;
  reply["EBusinessID"] = businessId_;
  reply["Success"] = false;
  reply["Reason"] = reason;
  return reply.dump();
}

std::string KdniaoService::Answer(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  if (request.method != "POST" || request.target != kPath) return LoopbackServer::Response(404, "");
  // The service reads its fields from a form body only.
  const bool form = Lower(TrackingService::HeaderValue(request, "Content-Type"))
                        .starts_with("application/x-www-form-urlencoded");
  const std::string body = form ? request.body : std::string();
  const auto requestData = FormValue(body, "RequestData");
  const auto businessId = FormValue(body, "EBusinessID");
  const auto requestType = FormValue(body, "RequestType");
  const auto dataSign = FormValue(body, "DataSign");
  const auto dataType = FormValue(body, "DataType");
  if (!requestData || !businessId || !requestType || !dataSign || dataType != "2" ||
      requestData->empty()) {
    return Json(Refusal("非法参数"));
  }
  if (*businessId != businessId_) return Json(Refusal("EBusinessID不存在"));
  if (*dataSign != ExpectedSign(*requestData, appKey_)) return Json(Refusal("验证数据签名失败"));
  const int type = *requestType == "8001"   ? 8001
                   : *requestType == "1002" ? 1002
                   : *requestType == "2002" ? 2002
                                            : 0;
  if (type == 0) return Json(Refusal("非法参数"));
  if (!plans_.contains(type)) return Json(Refusal("没有可用套餐"));
  if (body_) return Json(*body_);
  if (!nlohmann::json::accept(*requestData)) return Json(Refusal("RequestData格式有误"));
  return Json(type == 2002 ? RecognitionReply(*requestData) : TraceReply(type, *requestData));
}

std::string KdniaoService::TraceReply(int requestType, const std::string& requestData) const {
  const nlohmann::json data = nlohmann::json::parse(requestData);
  const std::string number = Member(data, "LogisticCode");
  const std::string shipperCode = Member(data, "ShipperCode");
  OrderedJson reply;
  reply["EBusinessID"] = businessId_;
  reply["OrderCode"] = "";
  reply["ShipperCode"] = shipperCode;
  reply["LogisticCode"] = number;
  reply["Success"] = true;
  reply["Reason"] = nullptr;
  const auto found = shipments_.find(number);
  const bool shown = found != shipments_.end() && found->second.shipperCode == shipperCode &&
                     (found->second.customerName.empty() ||
                      Member(data, "CustomerName") == found->second.customerName);
  if (!shown) {
    reply["State"] = "0";
    reply["Traces"] = OrderedJson::array();
    return reply.dump();
  }
  const Shipment& shipment = found->second;
  const bool enhanced = requestType == 8001;
  reply["State"] = shipment.state;
  if (enhanced && !shipment.stateEx.empty()) reply["StateEx"] = shipment.stateEx;
  OrderedJson traces = OrderedJson::array();
  for (const Trace& trace : shipment.traces) {
    OrderedJson line;
    line["AcceptTime"] = trace.time;
    line["AcceptStation"] = trace.station;
    if (enhanced && !trace.location.empty()) line["Location"] = trace.location;
    traces.push_back(std::move(line));
  }
  reply["Traces"] = std::move(traces);
  return reply.dump();
}

std::string KdniaoService::RecognitionReply(const std::string& requestData) const {
  const std::string number = Member(nlohmann::json::parse(requestData), "LogisticCode");
  OrderedJson reply;
  reply["EBusinessID"] = businessId_;
  reply["Success"] = true;
  reply["LogisticCode"] = number;
  reply["Code"] = "100";
  OrderedJson shippers = OrderedJson::array();
  if (const auto found = shippers_.find(number); found != shippers_.end()) {
    for (const auto& [code, name] : found->second) {
      shippers.push_back({{"ShipperCode", code}, {"ShipperName", name}});
    }
  }
  reply["Shippers"] = std::move(shippers);
  return reply.dump();
}
