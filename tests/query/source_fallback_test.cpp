// The sources of one query against their stand-ins: a source that fails
// hands over to the next within the same query, the reason given when all
// fail, a named or learnt courier asked by each source's own code, and a
// parcel waiting for pickup.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "source_stand_ins.h"

namespace {

using Json = nlohmann::json;

const std::vector<TraceEntry> WebEntries = {
    {"2024-05-02 09:00:00", "", TrackingService::JsonEscape("【上海市】快件已到达"), "2024-05-02 09:00:00"},
    {"2024-05-01 08:00:00", "", TrackingService::JsonEscape("【杭州市】已揽收"), "2024-05-01 08:00:00"},
};
// As 快递鸟 lists them: the oldest first.
const std::vector<KdniaoService::Trace> KdniaoTraces = {
    {"2024-05-01 08:00:00", "【杭州市】已揽收", "杭州市"},
    {"2024-05-02 09:00:00", "【上海市】快件已到达", "上海市"},
};

std::string JsonMember(const std::optional<std::string>& json, const char* name) {
  const Json parsed = Json::parse(json.value_or(""), nullptr, false);
  return parsed.is_object() && parsed.contains(name) ? parsed[name].get<std::string>() : "";
}

// The three stand-ins, each answering the number with its courier, and what
// each was asked, in order: "detect", or "trace" and the courier's code.
struct StandIns {
  explicit StandIns(const std::string& number) {
    web.ServeEntries(WebEntries);
    kdniao.ServeShippers(number, {{"YTO", "圆通速递"}});
    kdniao.ServeShipment(number, {"YTO", "2", "", KdniaoTraces, ""});
  }

  SourceSettings Settings(SourceId id) const {
    switch (id) {
      case SourceId::Kuaidi100: return WebSource(web);
      case SourceId::Kdniao: return KdniaoSource(kdniao);
      case SourceId::Kuaidi100Official: return OfficialSource(official, officialKey);
    }
    return {};
  }

  // The source refuses this client, its account or its key.
  void Refuse(SourceId id) {
    switch (id) {
      case SourceId::Kuaidi100: web.RequireBrowserSession(); break;
      case SourceId::Kdniao: kdniao.ServePlans({}); break;
      case SourceId::Kuaidi100Official: officialKey = "not-the-key"; break;
    }
  }

  std::vector<std::string> Asked(SourceId id) const {
    std::vector<std::string> asked;
    switch (id) {
      case SourceId::Kuaidi100:
        for (const RecordedRequest& request : web.Requests()) {
          asked.push_back(request.target.starts_with("/query?")
                              ? "trace " + TrackingService::QueryValue(request.target, "type").value_or("")
                              : "detect");
        }
        break;
      case SourceId::Kdniao:
        for (const RecordedRequest& request : kdniao.Requests()) {
          const auto data = KdniaoService::FormValue(request.body, "RequestData");
          asked.push_back(KdniaoService::FormValue(request.body, "RequestType") == "2002"
                              ? "detect"
                              : "trace " + JsonMember(data, "ShipperCode"));
        }
        break;
      case SourceId::Kuaidi100Official:
        for (const RecordedRequest& request : official.Requests()) {
          const auto param = OfficialService::FormValue(request.body, "param");
          asked.push_back(request.method == "GET" ? "detect" : "trace " + JsonMember(param, "com"));
        }
        break;
    }
    return asked;
  }

  TrackingService web;
  KdniaoService kdniao;
  OfficialService official;
  std::string officialKey = OfficialService::Key;
};

const SourceId Web = SourceId::Kuaidi100;
const SourceId Kdniao = SourceId::Kdniao;
const SourceId Official = SourceId::Kuaidi100Official;

struct Attempt {
  std::string source;
  FailureKind kind;
};

std::vector<Attempt> AttemptsOf(const QueryResult& result) {
  std::vector<Attempt> attempts;
  for (const SourceAttempt& attempt : result.attempts) {
    attempts.push_back({attempt.source, attempt.failure.kind});
  }
  return attempts;
}

void ExpectAttempts(const QueryResult& result, const std::vector<Attempt>& expected) {
  const std::vector<Attempt> attempts = AttemptsOf(result);
  ASSERT_EQ(attempts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(attempts[i].source, expected[i].source) << i;
    EXPECT_EQ(Failure_KindName(attempts[i].kind), Failure_KindName(expected[i].kind)) << i;
  }
}

TEST(SourceFallback, AFailingSourceHandsOverToTheNextWithinTheQuery) {
  struct Row {
    const char* name;
    std::vector<SourceId> order;
    std::vector<SourceId> refusing;
    const char* answeredBy;
    std::vector<Attempt> attempts;
  };
  const Row rows[] = {
      {"the first answers; the others are never asked", {Web, Kdniao, Official}, {}, "kuaidi100", {}},
      {"web refused, kdniao answers", {Web, Kdniao, Official}, {Web}, "kdniao",
       {{"kuaidi100", FailureKind::Blocked}}},
      {"kdniao's plan refused, the official API answers", {Kdniao, Official, Web}, {Kdniao},
       "kuaidi100-official", {{"kdniao", FailureKind::Credentials}}},
      {"the official key refused, web answers", {Official, Web, Kdniao}, {Official}, "kuaidi100",
       {{"kuaidi100-official", FailureKind::Credentials}}},
      {"two refused, the last answers", {Web, Official, Kdniao}, {Web, Official}, "kdniao",
       {{"kuaidi100", FailureKind::Blocked}, {"kuaidi100-official", FailureKind::Credentials}}},
      {"two refused, web answers last", {Kdniao, Official, Web}, {Kdniao, Official}, "kuaidi100",
       {{"kdniao", FailureKind::Credentials}, {"kuaidi100-official", FailureKind::Credentials}}},
  };
  const std::string number = "YT1234567890";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StandIns standIns(number);
    for (SourceId id : row.refusing) standIns.Refuse(id);
    QueryOptions options;
    options.sources.clear();
    for (SourceId id : row.order) options.sources.push_back(standIns.Settings(id));

    const QueryResult result = AskFor(number, options);
    EXPECT_FALSE(result.failure) << Failure_KindName(result.failure->kind);
    EXPECT_EQ(result.source, row.answeredBy);
    ExpectAttempts(result, row.attempts);
    EXPECT_TRUE(result.matched);
    EXPECT_EQ(result.companyCode, "yuantong");
    EXPECT_EQ(result.companyName, "圆通速递");
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_GT(result.entries[0].time, result.entries[1].time) << "newest first";
    ASSERT_EQ(result.methods.size(), 1u);
    EXPECT_EQ(result.methods[0].entries.size(), 2u);
    // The sources after the one that answered were never asked.
    const auto answered = std::find_if(row.order.begin(), row.order.end(), [&](SourceId id) {
      return Source_Name(id) == row.answeredBy;
    });
    for (auto later = answered + 1; later != row.order.end(); ++later) {
      EXPECT_TRUE(standIns.Asked(*later).empty()) << Source_Name(*later);
    }
  }
}

TEST(SourceFallback, WhenEverySourceFailsThePhoneDigitsThenNotFoundThenTheFirstReasonIsGiven) {
  struct Row {
    const char* name;
    std::string number;
    std::vector<SourceId> order;
    std::function<void(StandIns&)> serve;
    FailureKind reported;
    std::vector<Attempt> attempts;
  };
  const Row rows[] = {
      {"every source refused: the first one's reason", "YT1234567890", {Web, Kdniao, Official},
       [](StandIns& s) {
         s.Refuse(Web);
         s.Refuse(Kdniao);
         s.Refuse(Official);
       },
       FailureKind::Blocked,
       {{"kuaidi100", FailureKind::Blocked},
        {"kdniao", FailureKind::Credentials},
        {"kuaidi100-official", FailureKind::Credentials}}},
      {"one source knew no trace", "YT1234567890", {Web, Kdniao, Official},
       [](StandIns& s) {
         s.Refuse(Web);
         s.kdniao.ServeShipment("YT1234567890", {"ZTO", "2", "", KdniaoTraces, ""});
         s.Refuse(Official);
       },
       FailureKind::NotFound,
       {{"kuaidi100", FailureKind::Blocked},
        {"kdniao", FailureKind::NotFound},
        {"kuaidi100-official", FailureKind::Credentials}}},
      // 顺丰 shows its trace only with the phone's digits; kdniao's empty
      // answer says so, while the web stand-in names the wrong courier.
      {"one source's courier asks for phone digits", "SF1234567890123", {Official, Kdniao, Web},
       [](StandIns& s) {
         s.Refuse(Official);
         s.kdniao.ServeShippers("SF1234567890123", {{"SF", "顺丰速运"}});
         s.kdniao.ServeShipment("SF1234567890123", {"SF", "3", "", KdniaoTraces, "1234"});
         s.web.ServeNotFound();
       },
       FailureKind::PhoneRequired,
       {{"kuaidi100-official", FailureKind::Credentials},
        {"kdniao", FailureKind::PhoneRequired},
        {"kuaidi100", FailureKind::NotFound}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StandIns standIns(row.number);
    row.serve(standIns);
    QueryOptions options;
    options.sources.clear();
    for (SourceId id : row.order) options.sources.push_back(standIns.Settings(id));

    const QueryResult result = AskFor(row.number, options);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(Failure_KindName(result.failure->kind), Failure_KindName(row.reported));
    EXPECT_EQ(result.source, Source_Name(row.order.back())) << "the last one asked";
    ExpectAttempts(result, row.attempts);
    EXPECT_FALSE(result.matched);
    EXPECT_TRUE(result.methods.empty());
  }
}

TEST(SourceCourier, ANamedCourierIsAskedAloneByEachSourcesOwnCode) {
  struct Row {
    SourceId source;
    std::string named;
    std::string asked;
  };
  std::vector<Row> rows;
  for (const std::string named : {"shunfeng", "SF", "顺丰", " 顺丰速运 "}) {
    rows.push_back({Web, named, "trace shunfeng"});
    rows.push_back({Kdniao, named, "trace SF"});
    rows.push_back({Official, named, "trace shunfeng"});
  }
  // A courier the directory does not know goes out as it was given.
  rows.push_back({Kdniao, "XYZ", "trace XYZ"});
  rows.push_back({Official, "xyz", "trace xyz"});
  const std::string number = "SF1234567890123";
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(Source_Name(row.source)) + " asked for '" + row.named + "'");
    StandIns standIns(number);
    standIns.kdniao.ServeShipment(number, {"SF", "2", "", KdniaoTraces, ""});
    QueryOptions options;
    options.sources = {standIns.Settings(row.source)};
    options.company = row.named;
    options.phone = "1234";

    const QueryResult result = AskFor(number, options);
    EXPECT_EQ(standIns.Asked(row.source), std::vector<std::string>{row.asked});
    EXPECT_FALSE(result.detectionRan);
    EXPECT_TRUE(result.candidates.empty());
    if (row.asked.ends_with("SF") || row.asked.ends_with("shunfeng")) {
      EXPECT_EQ(result.companyCode, "shunfeng");
      EXPECT_EQ(result.companyName, "顺丰速运");
    }
  }
}

TEST(SourceCourier, ALearntCourierIsAskedAloneAndDetectionRunsOnlyWhenItKnowsNoTrace) {
  struct Row {
    const char* name;
    SourceId source;
    std::optional<std::string> learnt;
    std::optional<std::string> named;
    std::vector<std::string> asked;
    bool detectionRan;
    std::optional<FailureKind> failure;
  };
  const Row rows[] = {
      {"web, the learnt courier is right", Web, "yuantong", {}, {"trace yuantong"}, false, {}},
      {"web, the learnt courier is wrong", Web, "yunda", {},
       {"trace yunda", "detect", "trace yuantong"}, true, {}},
      {"kdniao, the learnt courier is right", Kdniao, "yuantong", {}, {"trace YTO"}, false, {}},
      {"kdniao, the learnt courier is wrong", Kdniao, "韵达", {},
       {"trace YD", "detect", "trace YTO"}, true, {}},
      {"web, a named courier is never replaced", Web, {}, "yunda", {"trace yunda"}, false,
       FailureKind::NotFound},
      {"kdniao, a named courier is never replaced", Kdniao, {}, "韵达", {"trace YD"}, false,
       FailureKind::NotFound},
  };
  const std::string number = "YT1234567890";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StandIns standIns(number);
    standIns.web.ServeOnlyCompany("yuantong");
    QueryOptions options;
    options.sources = {standIns.Settings(row.source)};
    options.learntCompany = row.learnt;
    options.company = row.named;

    const QueryResult result = AskFor(number, options);
    EXPECT_EQ(standIns.Asked(row.source), row.asked);
    EXPECT_EQ(result.detectionRan, row.detectionRan);
    EXPECT_EQ(result.failure.has_value(), row.failure.has_value());
    if (row.failure && result.failure) {
      EXPECT_EQ(Failure_KindName(result.failure->kind), Failure_KindName(*row.failure));
    }
    if (!row.failure) {
      EXPECT_EQ(result.companyCode, "yuantong");
    }
  }
}

TEST(SourcePickup, AParcelWaitsForPickupByTheServicesStateOrByItsNewestEntry) {
  const std::string locker = "【丰巢】您的快件已放入丰巢快递柜，请凭取件码 12-3-4567 取件";
  const std::string arrived = "【上海市】快件已到达";
  auto webReply = [](const std::string& state, const std::string& ischeck,
                     const std::string& newest) {
    return "{\"message\":\"ok\",\"nu\":\"YT1234567890\",\"ischeck\":\"" + ischeck +
           "\",\"status\":\"200\",\"state\":\"" + state + "\",\"data\":[{\"time\":\"t2\",\"context\":\"" +
           TrackingService::JsonEscape(newest) +
           "\",\"ftime\":\"t2\"},{\"time\":\"t1\",\"context\":\"x\",\"ftime\":\"t1\"}]}";
  };
  struct Row {
    const char* name;
    SourceId source;
    std::function<void(StandIns&)> serve;
    bool awaiting;
    std::optional<std::string> code;
    std::optional<int> state;
  };
  const Row rows[] = {
      {"web, the service's sub-state 501", Web,
       [&](StandIns& s) { s.web.ServeTraceBody(webReply("501", "0", arrived)); }, true, {}, 5},
      {"web, the newest entry's wording", Web,
       [&](StandIns& s) { s.web.ServeTraceBody(webReply("0", "0", locker)); }, true, "12-3-4567",
       0},
      {"web, delivered", Web,
       [&](StandIns& s) { s.web.ServeTraceBody(webReply("3", "1", locker)); }, false, {}, 3},
      {"web, on its way", Web,
       [&](StandIns& s) { s.web.ServeTraceBody(webReply("0", "0", arrived)); }, false, {}, 0},
      {"kdniao, StateEx 211", Kdniao,
       [&](StandIns& s) {
         s.kdniao.ServeShipment("YT1234567890", {"YTO", "2", "211", KdniaoTraces, ""});
       },
       true, {}, 5},
      {"kdniao, the newest entry's wording", Kdniao,
       [&](StandIns& s) {
         std::vector<KdniaoService::Trace> traces = KdniaoTraces;
         traces.push_back({"2024-05-03 10:00:00", locker, "上海市"});
         s.kdniao.ServeShipment("YT1234567890", {"YTO", "2", "", traces, ""});
       },
       true, "12-3-4567", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StandIns standIns("YT1234567890");
    row.serve(standIns);
    QueryOptions options;
    options.sources = {standIns.Settings(row.source)};

    const QueryResult result = AskFor("YT1234567890", options);
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(result.awaitingPickup, row.awaiting);
    EXPECT_EQ(result.pickupCode, row.code);
    EXPECT_EQ(result.state, row.state);
  }
}

}  // namespace
