// Why a query failed, as a user of parcora-query sees it: one line on
// standard error and an "error" member in the JSON, while standard output
// keeps the exact error text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/query_program.h"
#include "support/tracking_service.h"

namespace {

using Json = nlohmann::json;

struct ReasonRow {
  const char* kind;
  const char* name;
  std::function<void(TrackingService&)> serve;
  std::vector<std::string> options;
  std::string messageHolds;  // a piece the message must hold
};

// The entries text is pasted raw inside the data brackets, so callers pass entry objects already
// written as JSON; TraceWith("408", "", "", words) gives an empty "nu", an empty data list and the
// words as the message.
std::string TraceWith(const std::string& status, const std::string& echoed,
                      const std::string& entries, const std::string& message = "ok") {
  return "{\"message\":\"" + message + "\",\"nu\":\"" + echoed +
         "\",\"ischeck\":\"0\",\"status\":\"" + status + "\",\"state\":\"0\",\"data\":[" +
         entries + "]}";
}

TEST(QueryProgramReasons, EachKindOfFailureIsToldOnStandardErrorAndInTheJson) {
  const ReasonRow rows[] = {
      {"http", "trace answers 500", [](TrackingService&) {}, {}, "HTTP 500"},
      {"no-company", "detection names none",
       [](TrackingService& s) {
         // An empty comCode and an empty auto list mean detection names no courier, so the reason
         // must point the user to --company.
         s.ServeDetectionBody("{\"comCode\":\"\",\"num\":\"YT1\",\"auto\":[]}");
         s.ServeNotFound();
       },
       {}, "--company"},
      {"not-found", "status 201", [](TrackingService& s) { s.ServeNotFound(); }, {},
       "no trace"},
      {"phone-required", "status 408",
       [](TrackingService& s) {
         s.ServeTraceBody(TraceWith("408", "", "", "快递公司参数异常：验证码错误"));
       },
       {}, "--phone"},
      {"blocked", "only entry says nothing was found",
       [](TrackingService& s) {
         // A status 200 reply whose only entry says nothing was found counts as a blocked query,
         // not as a not-found one.
         s.ServeTraceBody(TraceWith(
             "200", "", "{\"time\":\"2016-09-22 08:05:03\",\"context\":\"查无结果\",\"ftime\":\"\"}"));
       },
       {}, "refuses"},
      {"blocked", "IP block message",
       [](TrackingService& s) { s.ServeTraceBody("非法访问:IP禁止访问"); }, {}, "refuses"},
      {"mismatch", "another number echoed", [](TrackingService& s) { s.ServeEchoedNumber("YT2"); },
       {}, "YT2"},
      {"unreadable", "not the service's JSON",
       [](TrackingService& s) { s.ServeTraceBody("<html>busy</html>"); }, {}, "JSON"},
  };
  for (const ReasonRow& row : rows) {
    SCOPED_TRACE(row.name);
    TrackingService service;
    row.serve(service);
    std::string base = service.BaseUrl();
    // The HTTP row needs a service whose trace request fails; the others the stand-in.
    std::unique_ptr<LoopbackServer> failing;
    if (std::string(row.kind) == "http") {
      // Detection still succeeds and names yuantong, so the run gets past it and fails only at the
      // trace request, which answers 500.
      failing = std::make_unique<LoopbackServer>([](const RecordedRequest& request) {
        if (request.target.starts_with("/autonumber/")) {
          return LoopbackServer::Response(200, TrackingService::DetectionReply("YT1", "yuantong"));
        }
        return LoopbackServer::Response(500, "");
      });
      base = failing->BaseUrl();
    }
    // Each row runs once plain and once with --json; both runs must exit 1 with the same one-line
    // reason on standard error.
    for (bool json : {false, true}) {
      std::vector<std::string> arguments = {"--service", base};
      if (json) arguments.push_back("--json");
      arguments.insert(arguments.end(), row.options.begin(), row.options.end());
      arguments.push_back("YT1");
      ChildResult result = RunQuery(arguments);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_TRUE(result.err.starts_with("parcora-query: ")) << result.err;
      // The only newline must be the last byte; together with the prefix check above this makes
      // standard error exactly one line.
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
      EXPECT_NE(result.err.find(row.messageHolds), std::string::npos) << result.err;
      if (!json) {
        EXPECT_EQ(result.out, ErrorText) << "standard output keeps the exact report";
        continue;
      }
      // With exceptions turned off, bad JSON parses to a discarded value instead of throwing, so
      // the assertion below can print the raw output.
      Json document = Json::parse(result.out, nullptr, false);
      ASSERT_TRUE(document.is_object()) << result.out;
      EXPECT_EQ(document["error"]["kind"], row.kind);
      // Standard error must be the prefix, the JSON message and a newline, so the two channels
      // carry the same words.
      EXPECT_EQ("parcora-query: " + document["error"]["message"].get<std::string>() + "\n",
                result.err);
    }
  }
}

TEST(QueryProgramReasons, AClosedPortIsANetworkFailureThatNamesTheHost) {
  // Nothing listens on port 1 of the loopback interface.
  ChildResult result = RunQuery({"--service", "http://127.0.0.1:1", "--json", "YT1"});
  EXPECT_EQ(result.exitStatus, 1);
  Json document = Json::parse(result.out, nullptr, false);
  // A refused connection is reported as kind "network", and its message names both the failed
  // connect and the host.
  EXPECT_EQ(document["error"]["kind"], "network");
  EXPECT_NE(result.err.find("connect"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("127.0.0.1"), std::string::npos) << result.err;
}

// The reply has ischeck "1" and state "3"; the JSON must map state 3 to its name and report the
// parcel as delivered.
TEST(QueryProgramReasons, ASuccessHasNoErrorMemberAndTellsStateAndDelivery) {
  TrackingService service;
  service.ServeTraceBody(
      "{\"message\":\"ok\",\"nu\":\"YT1\",\"ischeck\":\"1\",\"status\":\"200\",\"state\":\"3\","
      "\"data\":[{\"time\":\"t\",\"context\":\"c\",\"ftime\":\"f\"}]}");
  ChildResult result = RunQuery({"--service", service.BaseUrl(), "--json", "YT1"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  Json document = Json::parse(result.out, nullptr, false);
  EXPECT_FALSE(document.contains("error"));
  EXPECT_EQ(document["state"], (Json{{"number", 3}, {"name", "签收"}}));
  EXPECT_EQ(document["delivered"], true);
  // The trace reply names no company, yet the document lists yuantong as its single candidate.
  EXPECT_EQ(document["candidates"], (Json::array({{{"code", "yuantong"}}})));
}

}  // namespace
