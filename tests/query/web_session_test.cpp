// The web endpoints' browser session against a stand-in that refuses any
// query without the cookies its home page set: visited once for many
// queries, shared by threads, renewed after a refusal, its age and use
// bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "query/web_session.h"
#include "source_stand_ins.h"

namespace {

const std::string Number = "YT1234567890";

class WebSession : public ::testing::Test {
 protected:
  void SetUp() override {
    service.ServeEntries({{"2024-05-02 09:00:00", "", "arrived", "2024-05-02 09:00:00"}});
    service.RequireBrowserSession();
    options.sources = {WebSource(service, /*session=*/true)};
  }

  bool Answered() { return !AskFor(Number, options).failure; }

  // The paths asked, "/" for a visit of the home page.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const ServiceVisit& visit : service.Visits()) paths.push_back(visit.path);
    return paths;
  }

  TrackingService service;
  QueryOptions options;
};

TEST_F(WebSession, TheHomePageIsVisitedOnceAndItsCookiesGoWithEveryQuery) {
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Answered()) << i;
  EXPECT_EQ(service.SessionsStarted(), 1);
  const std::vector<ServiceVisit> visits = service.Visits();
  ASSERT_EQ(visits.size(), 7u);
  EXPECT_EQ(visits[0].path, "/");
  for (size_t i = 1; i < visits.size(); ++i) {
    EXPECT_NE(visits[i].cookies.find("WWWID="), std::string::npos) << i;
    EXPECT_NE(visits[i].cookies.find("csrftoken="), std::string::npos) << i;
    EXPECT_EQ(visits[i].referer, service.BaseUrl() + "/") << i;
  }
}

TEST_F(WebSession, ARefusedSessionIsFetchedAfreshOnceAndTheQueryAskedAgain) {
  EXPECT_TRUE(Answered());
  service.ForgetSessions();
  EXPECT_TRUE(Answered());
  EXPECT_EQ(service.SessionsStarted(), 2);
  const std::vector<std::string> expected = {
      "/", "/autonumber/autoComNum", "/query",                           // the first query
      "/autonumber/autoComNum", "/query",                                // refused
      "/", "/autonumber/autoComNum", "/query"};                          // a new session
  EXPECT_EQ(Paths(), expected);

  // A session fetched for the query that is refused all the same is not
  // fetched again: the service refuses this client, not the session.
  LoopbackServer blocking([](const RecordedRequest& request) {
    if (request.target == "/") {
      return LoopbackServer::Response(200, "<html></html>", "Set-Cookie: WWWID=1; Path=/\r\n",
                                      "text/html");
    }
    return LoopbackServer::Response(200, "非法访问:IP禁止访问", {}, "text/html;charset=UTF-8");
  });
  QueryOptions refused;
  refused.sources = {AtStandIn(SourceId::Kuaidi100, blocking.BaseUrl())};
  refused.sources[0].session = true;
  const QueryResult result = AskFor(Number, refused);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(Failure_KindName(result.failure->kind), "blocked");
  const std::vector<RecordedRequest> requests = blocking.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/");
  EXPECT_NE(requests[0].target, requests[1].target);
  EXPECT_NE(requests[0].target, requests[2].target);
}

TEST_F(WebSession, ASessionServesAtMostThirtyQueriesOrTenMinutes) {
  std::chrono::steady_clock::time_point now{};
  options.sessions = std::make_shared<WebSessions>([&now] { return now; });
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(Answered()) << i;
  EXPECT_EQ(service.SessionsStarted(), 2) << "a new session for the 31st query";

  now += std::chrono::minutes(9);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(service.SessionsStarted(), 2);
  now += std::chrono::minutes(1);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(service.SessionsStarted(), 3) << "ten minutes old";
}

TEST_F(WebSession, ThreadsQueryingTogetherShareOneSession) {
  std::atomic<int> answered = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread holds its own copy of the options, as the window's list
    // check does; the sessions are shared.
    threads.emplace_back([this, &answered, copy = options] {
      for (int i = 0; i < 3; ++i) answered += !AskFor(Number, copy).failure;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(answered, 12);
  EXPECT_EQ(service.SessionsStarted(), 1);
}

TEST_F(WebSession, WithoutASessionTheRefusalIsAFailureWhileTheReportShowsTheReply) {
  options.sources = {WebSource(service, /*session=*/false)};
  QueryResult result = AskFor(Number, options);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(Failure_KindName(result.failure->kind), "blocked");
  EXPECT_FALSE(result.matched);
  EXPECT_EQ(service.SessionsStarted(), 0);

  // A refusal that echoes the number: the frames show it, as the window
  // always has, and the facts still call it a refusal.
  TrackingService echoing;
  echoing.ServeTraceBody(
      "{\"message\":\"ok\",\"nu\":\"" + Number + "\",\"status\":\"200\",\"data\":[{\"time\":"
      "\"2024-05-02 09:00:00\",\"location\":\"\",\"context\":\"" + TrackingService::JsonEscape("查无结果") +
      "\",\"ftime\":\"2024-05-02 09:00:00\"}]}");
  options.sources = {WebSource(echoing)};
  result = AskFor(Number, options);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(Failure_KindName(result.failure->kind), "blocked");
  EXPECT_TRUE(result.matched);
  ASSERT_EQ(result.methods.size(), 1u);
  EXPECT_EQ(result.methods[0].entries.size(), 1u);
}

TEST_F(WebSession, AHomePageThatCannotBeVisitedFailsTheSourceAndTheNextIsAsked) {
  TrackingService withoutHomePage;  // answers GET / with 404
  KdniaoService kdniao;
  kdniao.ServeShippers(Number, {{"YTO", "圆通速递"}});
  kdniao.ServeShipment(Number, {"YTO", "2", "", {{"2024-05-01 08:00:00", "picked up", ""}}, ""});
  options.sources = {WebSource(withoutHomePage, true), KdniaoSource(kdniao)};
  const QueryResult result = AskFor(Number, options);
  EXPECT_FALSE(result.failure);
  EXPECT_EQ(result.source, "kdniao");
  ASSERT_EQ(result.attempts.size(), 1u);
  EXPECT_EQ(Failure_KindName(result.attempts[0].failure.kind), "http");
  EXPECT_EQ(result.attempts[0].failure.httpStatus, 404);
  EXPECT_EQ(withoutHomePage.Requests().size(), 1u) << "no query without the session";
}

}  // namespace
