// 快递鸟's instant query and number recognition: the signed form on known
// values, what each kind of reply reads as, hostile replies, and a round trip
// against the stand-in of the service on 127.0.0.1.
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/provider.h>
#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "query/kdniao_reply.h"
#include "query/kdniao_request.h"
#include "support/kdniao_service.h"
#include "web/web_access.h"

// Outcomes by name in a failing expectation.
void PrintTo(KdniaoOutcome outcome, std::ostream* out) {
  constexpr const char* Names[] = {"Ok", "Credentials", "NotFound", "Unreadable"};
  *out << Names[static_cast<int>(outcome)];
}

namespace {

constexpr const char* Form = "application/x-www-form-urlencoded;charset=utf-8";

SourceSettings Kdniao(std::string base, std::string businessId, std::string appKey,
                      int requestType = 8001) {
  SourceSettings settings = Source_BuiltIn(SourceId::Kdniao);
  settings.base = std::move(base);
  settings.kdniao = {std::move(businessId), std::move(appKey), requestType};
  return settings;
}

// ---- the request ----

TEST(KdniaoRequest, SignatureIsBase64OfTheLowerCaseHexMd5OfDataAndKey) {
  struct Row {
    const char* name;
    std::string data;
    std::string key;
    std::string sign;
  };
  // Each sign was computed outside the program, as
  //   printf '%s' "$DATA$KEY" | md5sum | cut -c1-32 | tr -d '\n' | base64
  const Row rows[] = {
      // The service's own published example (md5 9aa3b97eb3e60dd278c566eeeb7d942a).
      {"published example", "{'OrderCode':'','ShipperCode':'SF','LogisticCode':'118954907573'}",
       "56da2cf8-c8a2-44b2-b6fa-476cd7d1ba17", "OWFhM2I5N2ViM2U2MGRkMjc4YzU2NmVlZWI3ZDk0MmE="},
      {"phone digits and a key with + & = and Chinese",
       R"({"OrderCode":"","ShipperCode":"SF","LogisticCode":"SF1234567890123","CustomerName":"1234"})",
       "kdn-AppKey+&=密钥", "NjA5N2IyNzAzNzlkNDhjNGZlNDJlNWI0MWE5YWIzYzI="},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Kdniao_DataSign(row.data, row.key), row.sign);
  }
}

TEST(KdniaoRequest, RequestDataIsCompactJsonWithCustomerNameOnlyForDigits) {
  struct Row {
    const char* name;
    std::string shipper, number, phone;
    std::string data;
  };
  const Row rows[] = {
      {"plain", "YTO", "YT1234567890", "",
       R"({"OrderCode":"","ShipperCode":"YTO","LogisticCode":"YT1234567890"})"},
      {"phone digits", "SF", "SF1234567890123", "1234",
       R"({"OrderCode":"","ShipperCode":"SF","LogisticCode":"SF1234567890123","CustomerName":"1234"})"},
      {"phone that is not digits", "SF", "SF1", "12a4",
       R"({"OrderCode":"","ShipperCode":"SF","LogisticCode":"SF1"})"},
      {"quote and backslash", "YTO", "YT\"1\\", "",
       R"({"OrderCode":"","ShipperCode":"YTO","LogisticCode":"YT\"1\\"})"},
      {"Chinese and form characters", "JD", "单号+&=", "",
       R"({"OrderCode":"","ShipperCode":"JD","LogisticCode":"单号+&="})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Kdniao_TraceData(row.shipper, row.number, row.phone), row.data);
  }
  EXPECT_EQ(Kdniao_RecognitionData("YT1"), R"({"LogisticCode":"YT1"})");
}

TEST(KdniaoRequest, TheFormCarriesEachValueEncodedOnce) {
  const auto request = Kdniao_TraceRequest(
      Kdniao("http://127.0.0.1:9", "1237100", "a9f3+&=快递鸟key"), "JD", "JD+1&2=3号", "");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->url, "http://127.0.0.1:9/Ebusiness/EbusinessOrderHandle.aspx");
  EXPECT_EQ(request->method, HttpMethod::Post);
  EXPECT_EQ(request->extraHeaders, std::string("Content-Type: ") + Form);
  // The data {"OrderCode":"","ShipperCode":"JD","LogisticCode":"JD+1&2=3号"} as
  // Python's urllib.parse.quote(data, safe='-._~') writes it; the sign by
  // the shell line above with the key a9f3+&=快递鸟key.
  EXPECT_EQ(request->postText,
            "RequestData=%7B%22OrderCode%22%3A%22%22%2C%22ShipperCode%22%3A%22JD%22%2C"
            "%22LogisticCode%22%3A%22JD%2B1%262%3D3%E5%8F%B7%22%7D"
            "&EBusinessID=1237100&RequestType=8001"
            "&DataSign=NDZhNWFjYjE5MzEyMmUzNDYzZjEzODMzODQ3N2U5ZTM%3D&DataType=2");
  EXPECT_EQ(request->postText.find("a9f3"), std::string::npos) << "the key itself is never sent";
}

TEST(KdniaoRequest, RequestTypeComesFromTheAccountOrIsRecognition) {
  struct Row {
    const char* name;
    std::function<std::optional<WebRequest>(const SourceSettings&)> build;
    int accountType;
    std::string type, data;
  };
  const Row rows[] = {
      {"instant query", [](auto& s) { return Kdniao_TraceRequest(s, "YTO", "YT1", ""); }, 8001,
       "8001", R"({"OrderCode":"","ShipperCode":"YTO","LogisticCode":"YT1"})"},
      {"standard plan", [](auto& s) { return Kdniao_TraceRequest(s, "YTO", "YT1", ""); }, 1002,
       "1002", R"({"OrderCode":"","ShipperCode":"YTO","LogisticCode":"YT1"})"},
      {"recognition", [](auto& s) { return Kdniao_RecognitionRequest(s, "YT1"); }, 1002, "2002",
       R"({"LogisticCode":"YT1"})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto request = row.build(Kdniao("", "1237100", "key", row.accountType));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url, "https://api.kdniao.com/Ebusiness/EbusinessOrderHandle.aspx");
    const std::string& body = request->postText;
    EXPECT_EQ(KdniaoService::FormValue(body, "RequestType"), row.type);
    EXPECT_EQ(KdniaoService::FormValue(body, "RequestData"), row.data);
    EXPECT_EQ(KdniaoService::FormValue(body, "DataSign"), Kdniao_DataSign(row.data, "key"));
  }
}

// OpenSSL without MD5, as a library restricted to other algorithms is: the
// thread's default library context holds only the provider that has none.
class WithoutMd5 {
 public:
  WithoutMd5()
      : context_(OSSL_LIB_CTX_new()),
        provider_(OSSL_PROVIDER_load(context_, "null")),
        previous_(OSSL_LIB_CTX_set0_default(context_)) {}
  ~WithoutMd5() {
    OSSL_LIB_CTX_set0_default(previous_);
    OSSL_PROVIDER_unload(provider_);
    OSSL_LIB_CTX_free(context_);
  }

 private:
  OSSL_LIB_CTX* context_;
  OSSL_PROVIDER* provider_;
  OSSL_LIB_CTX* previous_;
};

TEST(KdniaoRequest, NoRequestWithoutAnAccountOrASignature) {
  const SourceSettings account = Kdniao("http://127.0.0.1:9", "1237100", "key");
  EXPECT_TRUE(Kdniao_TraceRequest(account, "YTO", "YT1", ""));
  EXPECT_FALSE(Kdniao_TraceRequest(Kdniao("http://127.0.0.1:9", "", "key"), "YTO", "YT1", ""));
  EXPECT_FALSE(Kdniao_TraceRequest(Kdniao("http://127.0.0.1:9", "1237100", ""), "YTO", "YT1", ""));
  WithoutMd5 restricted;
  EXPECT_FALSE(Kdniao_DataSign("{}", "key"));
  EXPECT_FALSE(Kdniao_TraceRequest(account, "YTO", "YT1", ""));
  EXPECT_FALSE(Kdniao_RecognitionRequest(account, "YT1"));
}

// ---- the reply ----

std::string TraceReply(const std::string& stateMembers, const std::string& traces) {
  return R"({"EBusinessID":"1237100","OrderCode":"","ShipperCode":"YTO","LogisticCode":"YT1",)"
         R"("Success":true,"Reason":null,)" +
         stateMembers + R"(,"Traces":[)" + traces + "]}";
}

const std::string OneTrace = R"({"AcceptTime":"2024-05-01 08:00:00","AcceptStation":"已揽收"})";

TEST(KdniaoReply, StatesMapOntoTheTrackingServiceNumbering) {
  struct Row {
    const char* name;
    std::string members;
    std::optional<int> state;
    bool delivered = false;
    bool awaitingPickup = false;
  };
  const Row rows[] = {
      {"no trace code", R"("State":"0")", std::nullopt},
      {"picked up", R"("State":"1")", 1},
      {"in transit", R"("State":"2")", 0},
      {"signed", R"("State":"3")", 3, true},
      {"problem", R"("State":"4")", 2},
      {"forwarded to a new address", R"("State":"5")", 0},
      {"customs", R"("State":"6")", 8},
      {"state written as a number", R"("State":3)", 3, true},
      {"waiting to be picked up", R"("State":"1","StateEx":"10")", 1},
      {"arrived in the delivery city", R"("State":"2","StateEx":"201")", 0},
      {"out for delivery", R"("State":"2","StateEx":"202")", 5},
      {"in a locker or station", R"("State":"2","StateEx":"211")", 5, false, true},
      {"signed by the recipient", R"("State":"3","StateEx":"301")", 3, true},
      {"signed at a station", R"("State":"3","StateEx":"311")", 3, true},
      {"a signed code the table lacks", R"("State":"2","StateEx":"309")", 3, true},
      {"delivery exception", R"("State":"4","StateEx":"405")", 2},
      {"refused", R"("State":"4","StateEx":"404")", 14},
      {"return signed by the sender", R"("State":"4","StateEx":"406")", 4},
      {"return on its way", R"("State":"4","StateEx":"407")", 6},
      {"left in the locker too long", R"("State":"4","StateEx":"412")", 2, false, true},
      {"awaiting clearance", R"("State":"6","StateEx":"601")", 10},
      {"clearance exception", R"("State":"6","StateEx":"604")", 13},
      {"StateEx 0 leaves State to speak", R"("State":"3","StateEx":"0")", 3, true},
      {"an unknown StateEx leaves State to speak", R"("State":"2","StateEx":"9")", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const KdniaoTrace trace = Kdniao_ReadTrace(TraceReply(row.members, OneTrace), "key");
    ASSERT_EQ(trace.outcome, KdniaoOutcome::Ok);
    EXPECT_EQ(trace.state, row.state);
    EXPECT_EQ(trace.delivered, row.delivered);
    EXPECT_EQ(trace.awaitingPickup, row.awaitingPickup);
  }
}

TEST(KdniaoReply, EntriesComeNewestFirstWithTheirLocations) {
  const KdniaoTrace trace = Kdniao_ReadTrace(
      TraceReply(
          R"("State":"3","StateEx":"301")",
          R"({"AcceptTime":"2024-05-01 08:00:00","AcceptStation":"【杭州】已揽收","Location":"杭州市"},)"
          R"({"Location":null,"AcceptStation":"\u5728\u9014","AcceptTime":"2024-05-02 09:00:00","Action":"2"},)"
          R"({"AcceptTime":"2024-05-03 10:00:00","AcceptStation":"已签收","Remark":{"x":[1]}})"),
      "key");
  ASSERT_EQ(trace.outcome, KdniaoOutcome::Ok);
  EXPECT_TRUE(trace.success);
  EXPECT_EQ(trace.number, "YT1");
  EXPECT_EQ(trace.shipperCode, "YTO");
  EXPECT_EQ(trace.businessId, "1237100");
  ASSERT_EQ(trace.entries.size(), 3u);
  EXPECT_EQ(trace.entries[0].time, "2024-05-03 10:00:00");
  EXPECT_EQ(trace.entries[0].context, "已签收");
  EXPECT_EQ(trace.entries[0].location, std::nullopt);
  EXPECT_EQ(trace.entries[1].context, "在途");
  EXPECT_EQ(trace.entries[1].location, std::nullopt);
  EXPECT_EQ(trace.entries[2].context, "【杭州】已揽收");
  EXPECT_EQ(trace.entries[2].location, "杭州市");
}

std::string Nested(std::string_view open, size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += open;
  return text;
}

TEST(KdniaoReply, OutcomesFollowWhatTheReplySays) {
  struct Row {
    const char* name;
    std::string reply;
    KdniaoOutcome outcome;
    std::string reason = {};
  };
  const auto refusal = [](const std::string& reason) {
    return R"({"EBusinessID":"1237100","Success":false,"Reason":")" + reason + "\"}";
  };
  const Row rows[] = {
      {"a trace", TraceReply(R"("State":"2")", OneTrace), KdniaoOutcome::Ok},
      {"no plan for the request type", refusal("没有可用套餐"), KdniaoOutcome::Credentials,
       "没有可用套餐"},
      {"signature refused", refusal("验证数据签名失败"), KdniaoOutcome::Credentials,
       "验证数据签名失败"},
      {"DataSign named", refusal("DataSign错误"), KdniaoOutcome::Credentials, "DataSign错误"},
      {"illegal parameters", refusal("非法参数"), KdniaoOutcome::Credentials, "非法参数"},
      {"unknown business id", refusal("EBusinessID不存在"), KdniaoOutcome::Credentials,
       "EBusinessID不存在"},
      {"queries used up", refusal("超出查询次数限制"), KdniaoOutcome::Credentials,
       "超出查询次数限制"},
      {"no trace yet", TraceReply(R"("State":"0")", ""), KdniaoOutcome::NotFound},
      {"no trace, refused", R"({"Success":false,"Reason":"暂无轨迹信息","State":"0","Traces":[]})",
       KdniaoOutcome::NotFound, "暂无轨迹信息"},
      {"no trace list", R"({"Success":true,"State":"0"})", KdniaoOutcome::NotFound},
      {"a null trace list", R"({"Success":true,"Traces":null})", KdniaoOutcome::NotFound},
      {"not JSON", "<html>502 Bad Gateway</html>", KdniaoOutcome::Unreadable},
      {"empty", "", KdniaoOutcome::Unreadable},
      {"an array", "[]", KdniaoOutcome::Unreadable},
      {"no Success", R"({"Traces":[]})", KdniaoOutcome::Unreadable},
      {"Success as text", R"({"Success":"true","Traces":[]})", KdniaoOutcome::Unreadable},
      {"Traces an object", R"({"Success":true,"Traces":{}})", KdniaoOutcome::Unreadable},
      {"Traces a text", R"({"Success":true,"Traces":"none"})", KdniaoOutcome::Unreadable},
      {"an entry that is no object", R"({"Success":true,"Traces":[1]})", KdniaoOutcome::Unreadable},
      {"AcceptTime a number", R"({"Success":true,"Traces":[{"AcceptTime":1}]})",
       KdniaoOutcome::Unreadable},
      {"State in words", TraceReply(R"("State":"签收")", OneTrace), KdniaoOutcome::Unreadable},
      {"StateEx an object", TraceReply(R"("StateEx":{})", OneTrace), KdniaoOutcome::Unreadable},
      {"Reason an array", R"({"Success":false,"Reason":[]})", KdniaoOutcome::Unreadable},
      {"truncated", TraceReply(R"("State":"2")", OneTrace).substr(0, 120),
       KdniaoOutcome::Unreadable},
      {"something after the object", TraceReply(R"("State":"2")", OneTrace) + "{}",
       KdniaoOutcome::Unreadable},
      {"bytes that are not UTF-8", "{\"Success\":true,\"Reason\":\"\xB2\xE9\",\"Traces\":[]}",
       KdniaoOutcome::Unreadable},
      {"nesting deeper than a reply goes",
       R"({"Success":true,"Other":)" + Nested("[", 100) + Nested("]", 100) + "}",
       KdniaoOutcome::Unreadable},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const KdniaoTrace trace = Kdniao_ReadTrace(row.reply, "key");
    EXPECT_EQ(trace.outcome, row.outcome);
    EXPECT_EQ(trace.reason, row.reason);
  }
}

TEST(KdniaoReply, RecognitionListsTheCouriersInTheServicesOrder) {
  const KdniaoRecognition found = Kdniao_ReadRecognition(
      R"({"EBusinessID":"1237100","Success":true,"LogisticCode":"YT1","Code":"100","Shippers":[)"
      R"({"ShipperCode":"YTO","ShipperName":"圆通速递"},{"ShipperName":"无编码"},)"
      R"({"ShipperName":"中通快递","ShipperCode":"ZTO"}]})",
      "key");
  ASSERT_EQ(found.outcome, KdniaoOutcome::Ok);
  ASSERT_EQ(found.shippers.size(), 2u);
  EXPECT_EQ(found.shippers[0].code, "YTO");
  EXPECT_EQ(found.shippers[0].name, "圆通速递");
  EXPECT_EQ(found.shippers[1].code, "ZTO");
  EXPECT_EQ(found.shippers[1].name, "中通快递");

  EXPECT_EQ(Kdniao_ReadRecognition(R"({"Success":true,"Shippers":[]})", "key").outcome,
            KdniaoOutcome::NotFound);
  EXPECT_EQ(Kdniao_ReadRecognition(R"({"Success":false,"Reason":"没有可用套餐"})", "key").outcome,
            KdniaoOutcome::Credentials);
  EXPECT_EQ(Kdniao_ReadRecognition(R"({"Success":true,"Shippers":["YTO"]})", "key").outcome,
            KdniaoOutcome::Unreadable);
}

// The reply with @K replaced by the key and @E by the key in \u escapes.
std::string WithKey(std::string reply) {
  const std::pair<std::string, std::string> fills[] = {{"@K", "k3y+&=密钥"},
                                                       {"@E", "k3y+&=\\u5bc6\\u94a5"}};
  for (const auto& [mark, text] : fills) {
    for (size_t at = reply.find(mark); at != std::string::npos; at = reply.find(mark, at)) {
      reply.replace(at, mark.size(), text);
    }
  }
  return reply;
}

TEST(KdniaoReply, TheAppKeyNeverComesBack) {
  const std::string key = "k3y+&=密钥";
  const KdniaoTrace trace =
      Kdniao_ReadTrace(WithKey(R"({"EBusinessID":"@K","LogisticCode":"a@Eb","ShipperCode":"@K@K",)"
                               R"("Success":false,"Reason":"key @E 验证数据签名失败","Traces":[)"
                               R"({"AcceptTime":"@K","AcceptStation":"x@Ky","Location":"@E"}]})"),
                       key);
  ASSERT_EQ(trace.outcome, KdniaoOutcome::Credentials);
  EXPECT_EQ(trace.reason, "key *** 验证数据签名失败");
  EXPECT_EQ(trace.businessId, "***");
  EXPECT_EQ(trace.number, "a***b");
  EXPECT_EQ(trace.shipperCode, "******");
  ASSERT_EQ(trace.entries.size(), 1u);
  EXPECT_EQ(trace.entries[0].time, "***");
  EXPECT_EQ(trace.entries[0].context, "x***y");
  EXPECT_EQ(trace.entries[0].location, "***");

  const KdniaoRecognition recognition = Kdniao_ReadRecognition(
      WithKey(
          R"({"Success":true,"Reason":"@K","Shippers":[{"ShipperCode":"@K","ShipperName":"@E"}]})"),
      key);
  EXPECT_EQ(recognition.reason, "***");
  ASSERT_EQ(recognition.shippers.size(), 1u);
  EXPECT_EQ(recognition.shippers[0].code, "***");
  EXPECT_EQ(recognition.shippers[0].name, "***");
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A reply the size of the largest body kept (16 MiB at most) built of
// `count` copies of `repeated` between `head` and `tail`.
std::string Body(std::string_view head, std::string_view repeated, size_t count,
                 std::string_view tail) {
  std::string body;
  body.reserve(head.size() + repeated.size() * count + tail.size());
  body += head;
  for (size_t i = 0; i < count; ++i) body += repeated;
  body += tail;
  return body;
}

TEST(KdniaoReply, HostileRepliesCostLittleBeyondTheirOwnBytes) {
  struct Row {
    const char* name;
    std::function<std::string()> body;
    KdniaoOutcome outcome;
  };
  const size_t Deep = 100000;
  const size_t Many = 8000000;
  const Row rows[] = {
      {"100,000 nested arrays", [&] { return Nested("[", Deep) + Nested("]", Deep); },
       KdniaoOutcome::Unreadable},
      {"100,000 nested objects in a member",
       [&] {
         return R"({"Success":true,"Other":)" + Nested(R"({"a":)", Deep) + "1" + Nested("}", Deep) +
                "}";
       },
       KdniaoOutcome::Unreadable},
      {"8 million numbers in a member",
       [&] { return Body(R"({"Success":true,"Other":[0)", ",0", Many - 1, "]}"); },
       KdniaoOutcome::NotFound},
      {"8 million numbers as the trace list",
       [&] { return Body(R"({"Success":true,"Traces":[0)", ",0", Many - 1, "]}"); },
       KdniaoOutcome::Unreadable},
      {"5 million empty entries",
       [&] { return Body(R"({"Success":true,"Traces":[{})", ",{}", 5000000 - 1, "]}"); },
       KdniaoOutcome::Unreadable},
  };
  const long Allowance = 32 * 1024;  // KiB
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string body = row.body();
    ASSERT_LE(body.size(), size_t{16} << 20);
    const long before = PeakKilobytes();
    EXPECT_EQ(Kdniao_ReadTrace(body, "key").outcome, row.outcome);
    EXPECT_LE(PeakKilobytes() - before, Allowance);
  }
}

// ---- against the stand-in ----

struct Exchange {
  KdniaoTrace trace;
  RecordedRequest received;
};

Exchange Query(KdniaoService& service, const SourceSettings& settings, const std::string& shipper,
               const std::string& number, const std::string& phone) {
  const auto request = Kdniao_TraceRequest(settings, shipper, number, phone);
  if (!request) return {};
  std::string cookies;
  WebRequest withOwnCookies = *request;
  withOwnCookies.cookies = &cookies;
  WebOutcome outcome;
  const std::string body = Web_Access(withOwnCookies, &outcome);
  EXPECT_EQ(outcome.status, 200);
  const auto received = service.Requests();
  EXPECT_FALSE(received.empty());
  return {Kdniao_ReadTrace(body, settings.kdniao.appKey),
          received.empty() ? RecordedRequest{} : received.back()};
}

TEST(KdniaoRoundTrip, TheStandInAcceptsTheSignatureAndAnswersFromItsTable) {
  struct Row {
    const char* name;
    std::string businessId = KdniaoService::BusinessId;
    std::string appKey = KdniaoService::AppKey;
    int requestType = 8001;
    std::string shipper{}, number{}, phone{};
    KdniaoOutcome outcome = KdniaoOutcome::Ok;
    std::string reason{};
    std::function<void(KdniaoService&)> serve = [](KdniaoService&) {};
  };
  const Row rows[] = {
      {.name = "increased-value query",
       .shipper = "YTO",
       .number = "YT1234567890",
       .outcome = KdniaoOutcome::Ok},
      {.name = "standard query",
       .requestType = 1002,
       .shipper = "YTO",
       .number = "YT1234567890",
       .outcome = KdniaoOutcome::Ok},
      {.name = "number with + & = and Chinese",
       .shipper = "JD",
       .number = "JD+1&2=3号",
       .outcome = KdniaoOutcome::Ok},
      {.name = "courier asking for phone digits, none given",
       .shipper = "SF",
       .number = "SF1234567890123",
       .outcome = KdniaoOutcome::NotFound},
      {.name = "courier asking for phone digits, given",
       .shipper = "SF",
       .number = "SF1234567890123",
       .phone = "1234",
       .outcome = KdniaoOutcome::Ok},
      {.name = "unknown number",
       .shipper = "YTO",
       .number = "YT0",
       .outcome = KdniaoOutcome::NotFound},
      {.name = "wrong key",
       .appKey = "not-the-key",
       .shipper = "YTO",
       .number = "YT1234567890",
       .outcome = KdniaoOutcome::Credentials,
       .reason = "验证数据签名失败"},
      {.name = "unknown business id",
       .businessId = "999",
       .shipper = "YTO",
       .number = "YT1234567890",
       .outcome = KdniaoOutcome::Credentials,
       .reason = "EBusinessID不存在"},
      {.name = "plan without the increased-value query",
       .shipper = "YTO",
       .number = "YT1234567890",
       .outcome = KdniaoOutcome::Credentials,
       .reason = "没有可用套餐",
       .serve =
           [](KdniaoService& s) {
             s.ServePlans({1002, 2002});
           }},
  };
  const std::vector<KdniaoService::Trace> traces = {
      {"2024-05-01 08:00:00", "【杭州市】已揽收", "杭州市"},
      {"2024-05-02 09:00:00", "【上海市】已放入菜鸟驿站", "上海市"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KdniaoService service;
    service.ServeShipment("YT1234567890", {"YTO", "2", "211", traces, ""});
    service.ServeShipment("JD+1&2=3号", {"JD", "2", "", traces, ""});
    service.ServeShipment("SF1234567890123", {"SF", "3", "301", traces, "1234"});
    row.serve(service);
    const auto [trace, received] =
        Query(service, Kdniao(service.BaseUrl(), row.businessId, row.appKey, row.requestType),
              row.shipper, row.number, row.phone);
    EXPECT_EQ(trace.outcome, row.outcome);
    EXPECT_EQ(trace.reason, row.reason);
    EXPECT_EQ(received.target, "/Ebusiness/EbusinessOrderHandle.aspx");
    EXPECT_NE(received.headers.find(std::string("Content-Type: ") + Form + "\r\n"),
              std::string::npos);
    EXPECT_EQ(KdniaoService::FormValue(received.body, "RequestType"),
              std::to_string(row.requestType));
    EXPECT_EQ(KdniaoService::FormValue(received.body, "RequestData"),
              Kdniao_TraceData(row.shipper, row.number, row.phone));
    if (row.outcome == KdniaoOutcome::Ok) {
      EXPECT_EQ(trace.number, row.number);
      ASSERT_EQ(trace.entries.size(), 2u);
      EXPECT_EQ(trace.entries[0].context, "【上海市】已放入菜鸟驿站");
      // Only the increased-value query says where each entry was made, and StateEx.
      const bool located = row.requestType == 8001;
      EXPECT_EQ(trace.entries[0].location.has_value(), located);
    }
  }
}

TEST(KdniaoRoundTrip, RecognitionNamesTheCouriersInOrder) {
  KdniaoService service;
  service.ServeShippers("YT1234567890", {{"YTO", "圆通速递"}, {"ZTO", "中通快递"}});
  const SourceSettings settings =
      Kdniao(service.BaseUrl(), KdniaoService::BusinessId, KdniaoService::AppKey, 1002);
  const auto request = Kdniao_RecognitionRequest(settings, "YT1234567890");
  ASSERT_TRUE(request);
  std::string cookies;
  WebRequest withOwnCookies = *request;
  withOwnCookies.cookies = &cookies;
  const std::string body = Web_Access(withOwnCookies);
  const KdniaoRecognition recognition = Kdniao_ReadRecognition(body, KdniaoService::AppKey);
  ASSERT_EQ(recognition.outcome, KdniaoOutcome::Ok);
  ASSERT_EQ(recognition.shippers.size(), 2u);
  EXPECT_EQ(recognition.shippers[0].code, "YTO");
  EXPECT_EQ(recognition.shippers[1].code, "ZTO");
  EXPECT_EQ(KdniaoService::FormValue(service.Requests().at(0).body, "RequestType"), "2002");
}

}  // namespace
