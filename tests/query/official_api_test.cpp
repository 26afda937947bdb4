// The official API's signature and request text, on known values.
#include <gtest/gtest.h>

#include "query/official_api.h"
#include "query/track_service.h"
#include "text/code_page.h"

namespace {

TEST(OfficialApi, SignatureIsTheUpperCaseMd5OfParamKeyAndCustomer) {
  // MD5("abc") is a published test vector.
  EXPECT_EQ(Official_Sign("a", "b", "c"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(OfficialApi, ParamIsJsonWhateverTheNumberHolds) {
  EXPECT_EQ(Official_QueryParam("yuantong", "YT\"1\\", ""),
            "{\"com\":\"yuantong\",\"num\":\"YT\\\"1\\\\\",\"resultv2\":\"1\"}");
  EXPECT_EQ(Official_QueryParam("shunfeng", "单号", "0123"),
            "{\"com\":\"shunfeng\",\"num\":\"单号\",\"phone\":\"0123\",\"resultv2\":\"1\"}");
}

TEST(OfficialApi, TheFormCarriesTheSignatureOfTheParamItSends) {
  const std::optional<WebRequest> signed_ =
      Official_QueryRequest("http://127.0.0.1:9", {"cust", "key"}, "yuantong", "YT&1", "");
  ASSERT_TRUE(signed_);
  const WebRequest& request = *signed_;
  const Text param = "{\"com\":\"yuantong\",\"num\":\"YT&1\",\"resultv2\":\"1\"}";
  EXPECT_EQ(request.url, "http://127.0.0.1:9/poll/query.do");
  EXPECT_EQ(request.method, HttpMethod::Post);
  EXPECT_EQ(request.postText, "customer=cust&sign=" + Official_Sign(param, "key", "cust").value() +
                                  "&param=" + Query_PercentEncode(param));
}

TEST(OfficialApi, RefusalsMapToKinds) {
  struct Row {
    const char* reply;
    std::optional<FailureKind> kind;
  };
  const Row rows[] = {
      {R"({"result":false,"returnCode":"503","message":"x"})", FailureKind::Credentials},
      {R"({"result":false,"returnCode":"601","message":"x"})", FailureKind::Credentials},
      {R"({"result":false,"returnCode":"701","message":"x"})", FailureKind::Credentials},
      {R"({"result":false,"returnCode":"408","message":"x"})", FailureKind::PhoneRequired},
      {R"({"result":false,"returnCode":"500","message":"x"})", FailureKind::NotFound},
      {R"({"result":false,"returnCode":"400","message":"x"})", FailureKind::NoCompany},
      {R"({"result":false,"returnCode":"501","message":"x"})", FailureKind::Http},
      {R"({"result":false,"returnCode":"502","message":"x"})", FailureKind::Http},
      {R"({"result":false,"returnCode":"999","message":"x"})", FailureKind::Unreadable},
      {R"({"message":"ok","nu":"1","status":"200","data":[]})", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    const auto failure = Official_ReadRefusal(row.reply);
    ASSERT_EQ(failure.has_value(), row.kind.has_value());
    if (failure) {
      EXPECT_EQ(failure->kind, *row.kind);
    }
  }
}

}  // namespace
