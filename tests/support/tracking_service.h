#pragma once
// A stand-in for the tracking service on 127.0.0.1 (plain http by default):
// it answers the company-detection and the trace request in the service's
// JSON format and records every request. By default the trace reply echoes
// the number that was asked for, so any typed number gets its report.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loopback_server.h"

// One trace entry. The values go into the JSON text exactly as given, so
// they may hold \u escapes (see JsonEscape).
struct TraceEntry {
  std::string time;
  std::string location;
  std::string context;
  std::string ftime;
};

// How the service turns away a client that has no browser session.
enum class SessionRefusal {
  NothingFound,  // the trace reply's only entry says "查无结果"; detection names no company
  IpBlocked,     // "非法访问:IP禁止访问" instead of either reply
};

// A request as the session checks see it.
struct ServiceVisit {
  std::string path;     // the request target up to its "?"
  std::string cookies;  // the Cookie header's value, as sent
  std::string referer;  // the Referer header's value, as sent
};

enum class EntryLayout {
  WithLocation,     // time, location, context, ftime: read by method one
  WithoutLocation,  // time, context, ftime: read by method two
};

class TrackingService {
 public:
  explicit TrackingService(LoopbackServer::Tls tls = LoopbackServer::Tls::Off);

  std::string BaseUrl() const { return server_.BaseUrl(); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  void ClearRequests() { server_.ClearRequests(); }

  // The company code the detection reply names ("yuantong" at start).
  void ServeCompany(std::string comCode);
  // The trace entries of every number (none at start).
  void ServeEntries(std::vector<TraceEntry> entries, EntryLayout layout = EntryLayout::WithLocation);
  // Echo this number instead of the one asked for (to provoke a mismatch).
  void ServeEchoedNumber(std::string number);
  // The not-found reply, "nu":"".
  void ServeNotFound();
  // The courier asks for phone digits: a trace request without
  // "&phone=DIGITS" gets the service's status-408 reply.
  void RequirePhone(std::string digits);
  // The reply to a trace request that lacks the phone digits the courier asks for.
  static std::string PhoneRequiredReply();
  // A raw body for the trace request, replacing the built one.
  void ServeTraceBody(std::string body);
  // A raw body for the company-detection request, replacing the built one.
  void ServeDetectionBody(std::string body);
  // The numbers belong to this company alone: detection names it, and a
  // trace request for another one gets the not-found reply, as the service
  // answers a number asked with the wrong courier.
  void ServeOnlyCompany(std::string comCode);

  // Browser-session mode: GET / starts a session, setting the cookies WWWID
  // and csrftoken, and both query endpoints answer only a request that
  // carries one session's two cookies and "Referer: BASE/"; any other gets
  // the refusal. Without this call GET / is not found and nothing is checked.
  void RequireBrowserSession(SessionRefusal refusal = SessionRefusal::NothingFound);
  // Every request so far, in order.
  std::vector<ServiceVisit> Visits() const;
  // How many sessions GET / has started.
  int SessionsStarted() const;
  // Every session started so far is refused from now on, as the service
  // turns away a session it has had enough of.
  void ForgetSessions();

  // The bodies in the service's format.
  static std::string DetectionReply(std::string_view number, std::string_view comCode);
  static std::string TraceReply(std::string_view number, const std::vector<TraceEntry>& entries,
                                EntryLayout layout = EntryLayout::WithLocation);
  static std::string NotFoundReply();
  // The trace reply the service gives a scripted client: one entry, "查无结果".
  static std::string NothingFoundReply();
  // UTF-8 text with every non-ASCII character written as \uXXXX (surrogate
  // pairs beyond the basic plane), as the service writes its values.
  static std::string JsonEscape(std::string_view utf8);
  // A query value of a request target, percent-decoded; nullopt when absent.
  static std::optional<std::string> QueryValue(std::string_view target, std::string_view name);
  // How many of `requests` are trace requests for `number`.
  static int TraceRequestsFor(const std::vector<RecordedRequest>& requests,
                              std::string_view number);
  // A header's value (name in any letter case, leading blanks dropped); empty when absent.
  static std::string HeaderValue(const RecordedRequest& request, std::string_view name);

 private:
  std::string Answer(const RecordedRequest& request);
  std::string StartSession();
  bool InSession(const RecordedRequest& request) const;
  std::string Refuse(const RecordedRequest& request) const;

  mutable std::mutex mutex_;
  std::string comCode_ = "yuantong";
  std::vector<TraceEntry> entries_;
  EntryLayout layout_ = EntryLayout::WithLocation;
  std::optional<std::string> echoedNumber_;
  bool notFound_ = false;
  std::optional<std::string> traceBody_;
  std::optional<std::string> detectionBody_;
  std::optional<std::string> requiredPhone_;
  bool onlyCompany_ = false;
  std::optional<SessionRefusal> sessionRefusal_;               // set: browser-session mode
  std::vector<std::pair<std::string, std::string>> sessions_;  // WWWID, csrftoken
  size_t forgottenSessions_ = 0;  // sessions_ before this index are refused
  LoopbackServer server_;  // last: stops before the state it reads goes away
};

// A stand-in for the maker's site: serves the update manifest at
// /api/kuaidi.txt with the bytes given (code page 936 as a rule) and 404 for
// anything else.
class MakerSite {
 public:
  MakerSite();
  std::string BaseUrl() const { return server_.BaseUrl(); }
  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  void ServeManifest(std::string bytes);
  // Every request gets a 500 with an empty body.
  void ServeFailure();

 private:
  mutable std::mutex mutex_;
  std::string manifest_;
  bool failing_ = false;
  LoopbackServer server_;
};
