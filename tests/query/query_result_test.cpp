// The facts a query returns as one value: read from the replies by member
// name, whatever the order in which the service writes the members.

#include <vector>

#include "query/query_procedure.h"
#include "query_fixture.h"
#include "window/control_names.h"
#include "window/query_handlers.h"
#include "window/window_runtime.h"

namespace {

using QueryFacts = QueryFixture;

constexpr const char* Number = "3903300539521";

// The same reply in the member order of the older service and of the newer one.
std::string OlderOrderReply() {
  return std::string("{\"message\":\"ok\",\"nu\":\"") + Number +
         "\",\"ischeck\":\"1\",\"condition\":\"F00\",\"com\":\"yuantong\",\"status\":\"200\","
         "\"state\":\"3\",\"data\":["
         "{\"time\":\"2016-09-22 08:05:03\",\"location\":\"\\u4e0a\\u6d77\","
         "\"context\":\"\\u5df2\\u7b7e\\u6536\",\"ftime\":\"2016-09-22 08:05:03\"},"
         "{\"time\":\"2016-09-21 20:00:00\",\"location\":\"\",\"context\":\"\\u53d1\\u51fa\","
         "\"ftime\":\"2016-09-21 20:00:01\"}]}";
}

std::string NewerOrderReply() {
  return std::string("{\"data\":[") +
         "{\"context\":\"\\u5df2\\u7b7e\\u6536\",\"ftime\":\"2016-09-22 08:05:03\","
         "\"location\":\"\\u4e0a\\u6d77\",\"time\":\"2016-09-22 08:05:03\"},"
         "{\"ftime\":\"2016-09-21 20:00:01\",\"time\":\"2016-09-21 20:00:00\","
         "\"context\":\"\\u53d1\\u51fa\",\"location\":\"\"}],"
         "\"state\":\"3\",\"status\":\"200\",\"com\":\"yuantong\",\"condition\":\"F00\","
         "\"ischeck\":\"1\",\"nu\":\"" +
         Number + "\",\"message\":\"ok\"}";
}

TEST_F(QueryFacts, TraceMembersAreReadByNameInEitherOrder) {
  for (const std::string& reply : {OlderOrderReply(), NewerOrderReply()}) {
    SCOPED_TRACE(reply);
    service.ServeTraceBody(reply);
    const QueryResult result = PerformInWindow();
    const TraceReplyFacts& trace = result.trace;
    EXPECT_TRUE(trace.readable);
    EXPECT_EQ(trace.number, Number);
    EXPECT_EQ(trace.status, "200");
    EXPECT_EQ(trace.message, "ok");
    EXPECT_EQ(trace.state, "3");
    EXPECT_EQ(trace.ischeck, "1");
    EXPECT_EQ(trace.company, "yuantong");
    ASSERT_EQ(trace.entries.size(), 2u);
    EXPECT_EQ(trace.entries[0].time, "2016-09-22 08:05:03");
    EXPECT_EQ(trace.entries[0].ftime, "2016-09-22 08:05:03");
    EXPECT_EQ(trace.entries[0].context, "已签收");
    EXPECT_EQ(trace.entries[0].location, "上海");
    EXPECT_EQ(trace.entries[1].ftime, "2016-09-21 20:00:01");
    EXPECT_EQ(trace.entries[1].location, "");
    EXPECT_TRUE(result.matched);
    EXPECT_EQ(result.number, Number);
  }
}

TEST_F(QueryFacts, MethodRunsHoldWhatTheirFramesShow) {
  service.ServeTraceBody(OlderOrderReply());
  runtime.SetChecked(MethodTwoBox, CheckState::Checked);
  const QueryResult result = PerformInWindow();
  ASSERT_EQ(result.methods.size(), 2u);
  EXPECT_EQ(result.methods[0].method, QueryMethod::One);
  ASSERT_EQ(result.methods[0].entries.size(), 2u);
  EXPECT_EQ(result.methods[0].entries[0].time, "2016-09-22 08:05:03");
  EXPECT_EQ(result.methods[0].entries[0].context, Gbk("已签收"));
  EXPECT_EQ(result.methods[1].method, QueryMethod::Two);
  // Method two's lazy time group runs over the location member.
  ASSERT_EQ(result.methods[1].entries.size(), 2u);
  EXPECT_EQ(result.methods[1].entries[0].time, Gbk("2016-09-22 08:05:03上海"));
  EXPECT_EQ(result.methods[1].finishedAt.year, 2016);
}

TEST_F(QueryFacts, ANotFoundReplyIsReadableButEchoesNothing) {
  service.ServeTraceBody(
      "{\"message\":\"快递公司参数异常：单号不存在或者已经过期\",\"nu\":\"\",\"ischeck\":\"0\","
      "\"condition\":\"\",\"com\":\"\",\"status\":\"201\",\"state\":\"0\",\"data\":[]}");
  const QueryResult result = PerformInWindow();
  EXPECT_TRUE(result.trace.readable);
  EXPECT_EQ(result.trace.status, "201");
  EXPECT_EQ(result.trace.number, "");
  EXPECT_EQ(result.trace.message, "快递公司参数异常：单号不存在或者已经过期");
  EXPECT_TRUE(result.trace.entries.empty());
  EXPECT_FALSE(result.matched);
  EXPECT_TRUE(result.methods.empty());
}

TEST_F(QueryFacts, AReplyThatIsNotJsonHasNoFacts) {
  service.ServeTraceBody("<html>\"nu\":\"3903300539521\",\"</html>");
  const QueryResult result = PerformInWindow();
  EXPECT_FALSE(result.trace.readable);
  EXPECT_EQ(result.trace.number, std::nullopt);
  EXPECT_TRUE(result.trace.entries.empty());
  // The report still goes by the cut echo alone, but the query failed.
  EXPECT_TRUE(result.matched);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->kind, FailureKind::Unreadable);
}

TEST_F(QueryFacts, EntryMembersThatAreMissingNullOrOfAnotherTypeAreTold) {
  service.ServeTraceBody(std::string("{\"nu\":\"") + Number +
                         "\",\"status\":200,\"data\":[{\"time\":null,\"context\":5},"
                         "\"not an object\"]}");
  const QueryResult result = PerformInWindow();
  EXPECT_EQ(result.trace.status, "200");
  // An item that is not an object is no entry.
  ASSERT_EQ(result.trace.entries.size(), 1u);
  EXPECT_EQ(result.trace.entries[0].time, std::nullopt);
  EXPECT_EQ(result.trace.entries[0].context, "5");
  EXPECT_EQ(result.trace.entries[0].location, std::nullopt);
}

TEST_F(QueryFacts, DetectionCandidatesAreReadFromTheAutoList) {
  struct Case {
    const char* name;
    std::string reply;
    std::string companyCode;
    std::vector<CompanyCandidate> candidates;
  };
  const Case cases[] = {
      {"several",
       "{\"comCode\":\"\",\"num\":\"1\",\"auto\":[{\"comCode\":\"yuantong\",\"id\":\"\","
       "\"noCount\":9,\"name\":\"圆通速递\"},{\"id\":\"\",\"comCode\":\"zhongtong\"}]}",
       "yuantong",
       {{"yuantong", "圆通速递"}, {"zhongtong", ""}}},
      {"empty list", "{\"comCode\":\"\",\"num\":\"1\",\"auto\":[]}", "", {}},
      {"not JSON", "busy", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.ServeDetectionBody(c.reply);
    const QueryResult result = PerformInWindow();
    EXPECT_EQ(result.companyCode, c.companyCode);
    ASSERT_EQ(result.candidates.size(), c.candidates.size());
    for (size_t i = 0; i < c.candidates.size(); ++i) {
      EXPECT_EQ(result.candidates[i].code, c.candidates[i].code);
      EXPECT_EQ(result.candidates[i].name, c.candidates[i].name);
    }
  }
}

TEST_F(QueryFacts, ADetectionReplyWithoutACompanyStillSendsTheTraceRequest) {
  service.ServeDetectionBody("{\"comCode\":\"\",\"num\":\"1\",\"auto\":[]}");
  Query_Run();
  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, std::string("/query?type=&postid=") + Number +
                                    "&id=1&valicode=&temp=0.8770382014516336");
  EXPECT_EQ(Report(), StartBanner() + HintOne() + EndBanner());
}

}  // namespace
