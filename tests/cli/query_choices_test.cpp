// The choices a user makes on the command line beyond the window's: the
// company, the phone digits, the official API and how often to ask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli/query_program.h"
#include "support/official_service.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"

namespace {

using Json = nlohmann::json;

TEST(QueryProgramChoices, CompanySkipsDetectionAndGoesEncodedIntoTheTrace) {
  TrackingService service;
  ChildResult result =
      RunQuery({"--service", service.BaseUrl(), "--company", "zhong tong&x=1", "--json", "YT1"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 1u) << "no detection request";
  EXPECT_TRUE(requests[0].target.starts_with("/query?type=zhong%20tong%26x%3D1&postid=YT1&"))
      << requests[0].target;
  EXPECT_EQ(Json::parse(result.out)["candidates"], Json::array());
}

TEST(QueryProgramChoices, PhoneDigitsGoLastOnTheTraceAddress) {
  TrackingService service;
  ChildResult result = RunQuery({"--service", service.BaseUrl(), "--phone", "0123", "YT1"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target,
            "/query?type=yuantong&postid=YT1&id=1&valicode=&temp=0.8770382014516336&phone=0123");
}

TEST(QueryProgramChoices, FaultyChoicesAreUsageErrors) {
  const std::vector<std::string> rows[] = {
      {"--phone", "123"},       {"--phone", "12345"},        {"--phone", "12a4"},
      {"--phone", "１２３４"},  {"--phone", ""},             {"--backend", "soap"},
      {"--company", ""},        {"--every", "29999"},        {"--every", "60000", "--backend", "official"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0] + " " + row[1]);
    std::vector<std::string> arguments = row;
    arguments.push_back("YT1");
    ChildResult result = RunQuery(arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("parcora-query: ")) << result.err;
  }
  ChildResult floor = RunQuery({"--every", "1000", "YT1"});
  EXPECT_NE(floor.err.find("blocks clients that poll faster"), std::string::npos) << floor.err;
}

// A private configuration home and account for one test; the environment is
// the child's, so it is set here and put back afterwards.
class OfficialAccount : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home_ / "parcora");
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    unsetenv("PARCORA_KD100_CUSTOMER");
    unsetenv("PARCORA_KD100_KEY");
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PARCORA_KD100_CUSTOMER");
    unsetenv("PARCORA_KD100_KEY");
  }
  void WriteAccountFile(const std::string& key, mode_t mode) {
    const auto path = home_ / "parcora" / "official-api";
    std::ofstream(path) << "# the official API\ncustomer=" << OfficialService::Customer
                        << "\nkey=" << key << "\n";
    chmod(path.c_str(), mode);
  }
  ChildResult RunOfficial(std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"--backend", "official", "--service", service.BaseUrl()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunQuery(arguments);
  }

  TemporaryDirectory directory_{"config"};
  const std::filesystem::path& home_ = directory_.Path();
  OfficialService service;
};

TEST_F(OfficialAccount, ASignedQueryGivesTheSameFrameReadByMemberName) {
  WriteAccountFile(OfficialService::Key, 0600);
  ChildResult result = RunOfficial({"--phone", "4321", "YT1"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with(StartBanner + "2016-09-22 08:05:03　　【上海市】快件已签收\r\n\r\n"
                                     "2016-09-21 20:00:00　　【杭州市】快件已发出\r\n\r\n" +
                                     HintMethodOne + EndBannerHead))
      << result.out;

  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, std::string("/autonumber/auto?num=YT1&key=") + OfficialService::Key);
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_NE(requests[1].headers.find("Content-Type: application/x-www-form-urlencoded"),
            std::string::npos);
  EXPECT_EQ(OfficialService::FormValue(requests[1].body, "customer"), OfficialService::Customer);
  EXPECT_EQ(OfficialService::FormValue(requests[1].body, "param"),
            "{\"com\":\"yuantong\",\"num\":\"YT1\",\"phone\":\"4321\",\"resultv2\":\"1\"}");
}

TEST_F(OfficialAccount, TheEnvironmentWinsAndCompanySkipsDetection) {
  setenv("PARCORA_KD100_CUSTOMER", OfficialService::Customer, 1);
  setenv("PARCORA_KD100_KEY", OfficialService::Key, 1);
  ChildResult result = RunOfficial({"--company", "zhongtong", "--json", "YT1"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(OfficialService::FormValue(requests[0].body, "param"),
            "{\"com\":\"zhongtong\",\"num\":\"YT1\",\"resultv2\":\"1\"}");
  Json document = Json::parse(result.out);
  EXPECT_EQ(document["entries"][0]["location"], "上海");
  EXPECT_EQ(document["delivered"], false);
  EXPECT_EQ(document["state"]["name"], "在途");
}

TEST_F(OfficialAccount, RefusalsAreCredentialReasonsAndTheKeyIsNeverShown) {
  struct Row {
    const char* name;
    std::vector<std::string> options;
  };
  const Row rows[] = {
      {"wrong key signs wrongly and detection refuses", {}},
      {"wrong key with a company", {"--company", "yuantong"}},
  };
  const std::string wrongKey = "wr0ngKeyValue";
  WriteAccountFile(wrongKey, 0600);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const char* format : {"--json", "--encoding=utf-8"}) {
      std::vector<std::string> arguments = row.options;
      arguments.push_back(format);
      arguments.push_back("YT1");
      ChildResult result = RunOfficial(arguments);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_NE(result.err.find("refused"), std::string::npos) << result.err;
      for (const std::string* output : {&result.out, &result.err}) {
        EXPECT_EQ(output->find(wrongKey), std::string::npos) << *output;
      }
      if (std::string(format) == "--json") {
        EXPECT_EQ(Json::parse(result.out)["error"]["kind"], "credentials");
      }
    }
  }
}

TEST_F(OfficialAccount, AQueryThatCannotBeSignedIsNeverSent) {
  // A cryptography library that offers no MD5 (as one limited to FIPS
  // algorithms): its configuration loads the base provider alone.
  const auto configuration = home_ / "openssl-without-md5.cnf";
  std::ofstream(configuration) << "openssl_conf = init\n[init]\nproviders = providers\n"
                                  "[providers]\nbase = base\n[base]\nactivate = 1\n";
  setenv("PARCORA_KD100_CUSTOMER", OfficialService::Customer, 1);
  setenv("PARCORA_KD100_KEY", OfficialService::Key, 1);
  setenv("OPENSSL_CONF", configuration.c_str(), 1);
  ChildResult result = RunOfficial({"--company", "yuantong", "--json", "YT1"});
  unsetenv("OPENSSL_CONF");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(service.Requests().empty()) << "no request goes out without its signature";
  EXPECT_EQ(Json::parse(result.out)["error"]["kind"], "credentials");
  EXPECT_NE(result.err.find("could not be signed"), std::string::npos) << result.err;
}

TEST_F(OfficialAccount, AnAccountFileOthersMayReadIsRefused) {
  WriteAccountFile(OfficialService::Key, 0644);
  ChildResult result = RunOfficial({"YT1"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("chmod 600"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(OfficialService::Key), std::string::npos);
  EXPECT_TRUE(service.Requests().empty());
}

// Each refused before a byte is read: a FIFO would otherwise hold the
// program in open() for good, and a huge file fill its memory.
TEST_F(OfficialAccount, AnAccountFileThatIsNotTheUsersOwnSmallFileIsRefused) {
  struct Row {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* saying;
    bool needsRoot = false;
  };
  const Row rows[] = {
      {"a FIFO", [](const auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "it is not a regular file"},
      {"a symbolic link",
       [this](const auto& path) {
         WriteAccountFile(OfficialService::Key, 0600);
         std::filesystem::rename(path, home_ / "real-account");
         std::filesystem::create_symlink(home_ / "real-account", path);
       },
       "it is a symbolic link"},
      {"larger than 64 KiB",
       [this](const auto& path) {
         WriteAccountFile(OfficialService::Key + std::string(size_t{64} << 10, 'k'), 0600);
         (void)path;
       },
       "it is larger than 64 KiB"},
      {"another user's",
       [this](const auto& path) {
         WriteAccountFile(OfficialService::Key, 0600);
         ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
       },
       "it belongs to another user", true},
  };
  const auto path = home_ / "parcora" / "official-api";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.needsRoot && geteuid() != 0) continue;  // only root can give a file away
    std::filesystem::remove(path);
    row.make(path);
    ChildResult result = RunOfficial({"YT1"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_TRUE(result.err.starts_with("parcora-query: refusing " + path.string() + ": " + row.saying))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.find(OfficialService::Key), std::string::npos);
    EXPECT_TRUE(service.Requests().empty());
  }
}

TEST_F(OfficialAccount, NoAccountAnywhereNamesBothPlaces) {
  ChildResult result = RunOfficial({"YT1"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("PARCORA_KD100_KEY"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find((home_ / "parcora" / "official-api").string()), std::string::npos)
      << result.err;
}

// A service that fails a given number of trace requests, then answers.
class FlakyService {
 public:
  explicit FlakyService(int failures, bool delivered = false)
      : failures_(failures),
        server_([this, delivered](const RecordedRequest& request) {
          if (request.target.starts_with("/autonumber/")) {
            return LoopbackServer::Response(200,
                                            TrackingService::DetectionReply("YT1", "yuantong"));
          }
          if (failures_.fetch_sub(1) > 0) return LoopbackServer::Response(503, "");
          std::string reply = TrackingService::TraceReply("YT1", {{"t", "l", "c", "f"}});
          if (delivered) reply.replace(reply.find("\"ischeck\":\"0\""), 13, "\"ischeck\":\"1\"");
          return LoopbackServer::Response(200, reply);
        }) {}
  std::string BaseUrl() const { return server_.BaseUrl(); }

 private:
  std::atomic<int> failures_;
  LoopbackServer server_;
};

TEST(QueryProgramPolling, FailedRunsBackOffAndASuccessBringsThePeriodBack) {
  FlakyService service(3);
  ChildResult result =
      RunQuery({"--service", service.BaseUrl(), "--every", "20", "--count", "5", "YT1"});
  EXPECT_EQ(result.exitStatus, 0) << "the last run decides";
  const std::string expected =
      "parcora-query: " + std::string("127.0.0.1 answered HTTP 503") + "\n" +
      "parcora-query: the run failed; waiting 40 ms before the next\n"
      "parcora-query: 127.0.0.1 answered HTTP 503\n"
      "parcora-query: the run failed; waiting 80 ms before the next\n"
      "parcora-query: 127.0.0.1 answered HTTP 503\n"
      "parcora-query: the run failed; waiting 160 ms before the next\n"
      "parcora-query: the run succeeded; back to every 20 ms\n";
  EXPECT_EQ(result.err, expected);
}

TEST(QueryProgramPolling, RunsEndByThemselvesOnceTheParcelIsDelivered) {
  FlakyService service(0, /*delivered=*/true);
  ChildResult result = RunQuery({"--service", service.BaseUrl(), "--every", "20", "YT1"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "parcora-query: the parcel is delivered; no more runs\n");
  EXPECT_TRUE(result.out.starts_with(StartBanner)) << result.out;
  EXPECT_EQ(result.out.find(StartBanner, 1), std::string::npos) << "one run only";
}

}  // namespace
