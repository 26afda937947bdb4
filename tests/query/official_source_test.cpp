// The official API's key goes to the API's own address and nowhere else.
#include <gtest/gtest.h>

#include "source_stand_ins.h"

namespace {

TEST(OfficialSource, AKeyInTheDetectionAddressIsNotCarriedToARedirectsHost) {
  LoopbackServer elsewhere([](const RecordedRequest&) { return LoopbackServer::Response(200, "[]"); });
  LoopbackServer redirecting([&elsewhere](const RecordedRequest&) {
    return LoopbackServer::Response(302, "", "Location: " + elsewhere.BaseUrl() + "/moved\r\n");
  });
  QueryOptions options;
  options.sources = {AtStandIn(SourceId::Kuaidi100Official, redirecting.BaseUrl())};
  options.sources[0].official = {OfficialService::Customer, OfficialService::Key};

  AskFor("YT1234567890", options);
  ASSERT_EQ(redirecting.Requests().size(), 1u);
  EXPECT_NE(redirecting.Requests()[0].target.find(OfficialService::Key), std::string::npos);
  EXPECT_EQ(redirecting.Requests()[0].headers.find(OfficialService::Key), std::string::npos);
  ASSERT_EQ(elsewhere.Requests().size(), 1u);
  EXPECT_EQ(elsewhere.Requests()[0].raw.find(OfficialService::Key), std::string::npos)
      << elsewhere.Requests()[0].raw;
}

}  // namespace
