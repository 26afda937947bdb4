#include "tracking_service.h"

#include <cstdio>

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The value of one cookie in a Cookie header's "a=1; b=2".
std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t end = header.find(';');
    const std::string_view item = Trimmed(header.substr(0, end));
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos && item.substr(0, equals) == name) {
      return std::string(item.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    header.remove_prefix(end + 1);
  }
  return std::nullopt;
}

void AppendUnit(std::string& out, unsigned unit) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
  out += buffer;
}

}  // namespace

TrackingService::TrackingService(LoopbackServer::Tls tls)
    : server_([this](const RecordedRequest& request) { return Answer(request); }, tls) {}

void TrackingService::ServeCompany(std::string comCode) {
  std::lock_guard lock(mutex_);
  comCode_ = std::move(comCode);
}

void TrackingService::ServeEntries(std::vector<TraceEntry> entries, EntryLayout layout) {
  std::lock_guard lock(mutex_);
  entries_ = std::move(entries);
  layout_ = layout;
}

void TrackingService::ServeEchoedNumber(std::string number) {
  std::lock_guard lock(mutex_);
  echoedNumber_ = std::move(number);
}

void TrackingService::ServeNotFound() {
  std::lock_guard lock(mutex_);
  notFound_ = true;
}

void TrackingService::ServeTraceBody(std::string body) {
  std::lock_guard lock(mutex_);
  traceBody_ = std::move(body);
}

void TrackingService::ServeDetectionBody(std::string body) {
  std::lock_guard lock(mutex_);
  detectionBody_ = std::move(body);
}

void TrackingService::RequirePhone(std::string digits) {
  std::lock_guard lock(mutex_);
  requiredPhone_ = std::move(digits);
}

std::string TrackingService::PhoneRequiredReply() {
  return "{\"message\":\"" + JsonEscape("快递公司参数异常：验证码错误") +
         "\",\"nu\":\"\",\"ischeck\":\"0\",\"status\":\"408\",\"state\":\"0\",\"data\":[]}";
}

void TrackingService::ServeOnlyCompany(std::string comCode) {
  std::lock_guard lock(mutex_);
  comCode_ = std::move(comCode);
  onlyCompany_ = true;
}

void TrackingService::ForgetSessions() {
  std::lock_guard lock(mutex_);
  forgottenSessions_ = sessions_.size();
}

void TrackingService::RequireBrowserSession(SessionRefusal refusal) {
  std::lock_guard lock(mutex_);
  sessionRefusal_ = refusal;
}

std::vector<ServiceVisit> TrackingService::Visits() const {
  std::vector<ServiceVisit> visits;
  for (const RecordedRequest& request : server_.Requests()) {
    visits.push_back({request.target.substr(0, request.target.find('?')),
                      HeaderValue(request, "Cookie"), HeaderValue(request, "Referer")});
  }
  return visits;
}

int TrackingService::SessionsStarted() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(sessions_.size());
}

std::string TrackingService::StartSession() {
  const std::string number = std::to_string(sessions_.size() + 1);
  sessions_.emplace_back("WWW" + std::string(12 - number.size(), '0') + number,
                         "c5rF" + number + "t0kEnQ7zX2mPw9LbV4yH");
  const auto& [wwwid, csrftoken] = sessions_.back();
  return LoopbackServer::Response(
      200, "<!DOCTYPE html><html><head><title>快递查询</title></head><body></body></html>",
      "Set-Cookie: WWWID=" + wwwid + "; Path=/; HttpOnly\r\nSet-Cookie: csrftoken=" + csrftoken +
          "; Path=/\r\n",
      "text/html; charset=utf-8");
}

bool TrackingService::InSession(const RecordedRequest& request) const {
  if (HeaderValue(request, "Referer") != server_.BaseUrl() + "/") return false;
  const std::string cookies = HeaderValue(request, "Cookie");
  const auto wwwid = CookieValue(cookies, "WWWID");
  const auto csrftoken = CookieValue(cookies, "csrftoken");
  for (size_t i = forgottenSessions_; i < sessions_.size(); ++i) {
    if (wwwid == sessions_[i].first && csrftoken == sessions_[i].second) return true;
  }
  return false;
}

std::string TrackingService::Refuse(const RecordedRequest& request) const {
  if (sessionRefusal_ == SessionRefusal::IpBlocked) {
    return LoopbackServer::Response(200, "非法访问:IP禁止访问", {}, "text/html;charset=UTF-8");
  }
  const std::string body = request.target.starts_with("/query?")
                               ? NothingFoundReply()
                               : "{\"comCode\":\"\",\"num\":\"" +
                                     QueryValue(request.target, "text").value_or("") +
                                     "\",\"auto\":[]}";
  return LoopbackServer::Response(200, body, {}, "application/json;charset=UTF-8");
}

std::string TrackingService::Answer(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  const std::string& target = request.target;
  if (sessionRefusal_) {
    if (request.method == "GET" && target == "/") return StartSession();
    const bool queried =
        target.starts_with("/autonumber/autoComNum?") || target.starts_with("/query?");
    if (queried && !InSession(request)) return Refuse(request);
  }
  std::string body;
  if (target.starts_with("/autonumber/autoComNum?")) {
    body = detectionBody_ ? *detectionBody_
                          : DetectionReply(QueryValue(target, "text").value_or(""), comCode_);
  } else if (target.starts_with("/query?")) {
    if (traceBody_) {
      body = *traceBody_;
    } else if (requiredPhone_ && QueryValue(target, "phone") != *requiredPhone_) {
      body = PhoneRequiredReply();
    } else if (notFound_ || (onlyCompany_ && QueryValue(target, "type") != comCode_)) {
      body = NotFoundReply();
    } else {
      body = TraceReply(echoedNumber_ ? *echoedNumber_ : QueryValue(target, "postid").value_or(""),
                        entries_, layout_);
    }
  } else {
    return LoopbackServer::Response(404, "");
  }
  return LoopbackServer::Response(200, body, {}, "application/json;charset=UTF-8");
}

std::string TrackingService::DetectionReply(std::string_view number, std::string_view comCode) {
  return "{\"comCode\":\"\",\"num\":\"" + std::string(number) + "\",\"auto\":[{\"comCode\":\"" +
         std::string(comCode) + "\",\"id\":\"\",\"noCount\":1,\"noPre\":\"390330\",\"startTime\":\"\"}]}";
}

std::string TrackingService::TraceReply(std::string_view number,
                                        const std::vector<TraceEntry>& entries, EntryLayout layout) {
  std::string reply = "{\"message\":\"ok\",\"nu\":\"" + std::string(number) +
                      "\",\"ischeck\":\"0\",\"condition\":\"F00\",\"com\":\"yuantong\","
                      "\"status\":\"200\",\"state\":\"0\",\"data\":[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const TraceEntry& entry = entries[i];
    if (i > 0) reply += ",";
    reply += "{\"time\":\"" + entry.time + "\",";
    if (layout == EntryLayout::WithLocation) reply += "\"location\":\"" + entry.location + "\",";
    reply += "\"context\":\"" + entry.context + "\",\"ftime\":\"" + entry.ftime + "\"}";
  }
  return reply + "]}";
}

std::string TrackingService::NotFoundReply() {
  return "{\"message\":\"" + JsonEscape("快递公司参数异常：单号不存在或者已经过期") +
         "\",\"nu\":\"\",\"ischeck\":\"0\",\"condition\":\"\",\"com\":\"\",\"status\":\"201\","
         "\"state\":\"0\",\"data\":[]}";
}

std::string TrackingService::NothingFoundReply() {
  return "{\"message\":\"ok\",\"nu\":\"\",\"ischeck\":\"0\",\"condition\":\"\",\"com\":\"\","
         "\"status\":\"200\",\"state\":\"0\",\"data\":[{\"time\":\"2016-09-22 08:05:03\","
         "\"context\":\"" +
         JsonEscape("查无结果") + "\",\"ftime\":\"2016-09-22 08:05:03\"}]}";
}

std::string TrackingService::JsonEscape(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    unsigned code = lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (code >= 0x10000) {
      code -= 0x10000;
      AppendUnit(out, 0xD800 + (code >> 10));
      AppendUnit(out, 0xDC00 + (code & 0x3FF));
    } else {
      AppendUnit(out, code);
    }
  }
  return out;
}

std::optional<std::string> TrackingService::QueryValue(std::string_view target,
                                                       std::string_view name) {
  size_t query = target.find('?');
  if (query == std::string_view::npos) return std::nullopt;
  std::string_view rest = target.substr(query + 1);
  while (!rest.empty()) {
    size_t end = rest.find('&');
    std::string_view pair = rest.substr(0, end);
    size_t equals = pair.find('=');
    if (pair.substr(0, equals) == name) {
      return PercentDecode(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  return std::nullopt;
}

std::string TrackingService::HeaderValue(const RecordedRequest& request, std::string_view name) {
  std::string_view rest = request.headers;
  const std::string wanted = AsciiLower(name);
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && AsciiLower(line.substr(0, colon)) == wanted) {
      return std::string(Trimmed(line.substr(colon + 1)));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return {};
}

MakerSite::MakerSite()
    : server_([this](const RecordedRequest& request) {
        std::lock_guard lock(mutex_);
        if (failing_) return LoopbackServer::Response(500, "");
        if (request.target != "/api/kuaidi.txt") return LoopbackServer::Response(404, "");
        return LoopbackServer::Response(200, manifest_, {}, "text/plain");
      }) {}

void MakerSite::ServeManifest(std::string bytes) {
  std::lock_guard lock(mutex_);
  manifest_ = std::move(bytes);
  failing_ = false;
}

void MakerSite::ServeFailure() {
  std::lock_guard lock(mutex_);
  failing_ = true;
}

int TrackingService::TraceRequestsFor(const std::vector<RecordedRequest>& requests,
                                      std::string_view number) {
  int count = 0;
  for (const RecordedRequest& request : requests) {
    if (request.target.starts_with("/query?") && QueryValue(request.target, "postid") == number) {
      ++count;
    }
  }
  return count;
}
