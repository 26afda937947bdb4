// parcora-query with a sources file: its order, --source, --service and
// --backend for one run, what stops a run before it asks anything, each
// failure said on standard error, and no key in any output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli/query_program.h"
#include "support/kdniao_service.h"
#include "support/official_service.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "text/code_page.h"

namespace {

using Json = nlohmann::json;

const std::string Number = "YT1234567890";

// A configuration home of its own, the three stand-ins, and a sources file
// written for each run.
class SourcesFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(directory_.Path() / "parcora");
    setenv("XDG_CONFIG_HOME", directory_.Path().c_str(), 1);
    unsetenv("PARCORA_KD100_CUSTOMER");
    unsetenv("PARCORA_KD100_KEY");
    refusingWeb.RequireBrowserSession();
    kdniao.ServeShippers(Number, {{"YTO", "圆通速递"}});
    kdniao.ServeShipment(Number, {"YTO", "2", "",
                                  {{"2024-05-01 08:00:00", "【杭州市】已揽收", ""},
                                   {"2024-05-02 09:00:00", "【上海市】已到达", ""}},
                                  ""});
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  void Write(const std::string& text, mode_t mode = 0600) {
    const std::string path = directory_.File("parcora/sources.toml");
    std::ofstream(path, std::ios::trunc) << text;
    chmod(path.c_str(), mode);
  }

  std::string KdniaoSection() const {
    return "[kdniao]\nbase = \"" + kdniao.BaseUrl() + "\"\nbusiness-id = \"" +
           KdniaoService::BusinessId + "\"\napp-key = \"" + KdniaoService::AppKey + "\"\n";
  }
  std::string OfficialSection() const {
    return std::string("[kuaidi100-official]\nbase = \"") + official.BaseUrl() +
           "\"\ncustomer = \"" + OfficialService::Customer + "\"\nkey = \"" +
           OfficialService::Key + "\"\n";
  }
  static std::string WebSection(const TrackingService& service) {
    return "[kuaidi100]\nbase = \"" + service.BaseUrl() + "\"\n";
  }
  size_t Asked() const {
    return refusingWeb.Requests().size() + web.Requests().size() + kdniao.Requests().size() +
           official.Requests().size();
  }

  TemporaryDirectory directory_{"sources"};
  TrackingService refusingWeb;
  TrackingService web;
  KdniaoService kdniao;
  OfficialService official;
};

TEST_F(SourcesFile, ItsOrderIsAskedAndEachFailureIsSaid) {
  Write("order = [\"kuaidi100\", \"kdniao\"]\n" + WebSection(refusingWeb) + KdniaoSection());
  ChildResult result = RunQuery({"--json", Number});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "parcora-query: kuaidi100: the service refuses this client for now\n");
  const Json document = Json::parse(result.out);
  EXPECT_EQ(document["source"], "kdniao");
  EXPECT_EQ(document["attempts"],
            Json::parse(R"([{"source": "kuaidi100", "error": {"kind": "blocked",
                            "message": "the service refuses this client for now"}}])"));
  EXPECT_EQ(document["company"], "yuantong");
  EXPECT_EQ(document["companyName"], "圆通速递");
  EXPECT_EQ(document["entries"][0], Json::parse(R"({"time": "2024-05-02 09:00:00",
      "ftime": null, "context": "【上海市】已到达", "location": null})"));
  EXPECT_EQ(document["awaitingPickup"], false);
  EXPECT_EQ(document["pickupCode"], nullptr);

  // The report: 快递鸟's trace in the window's frame, newest first.
  result = RunQuery({Number});
  EXPECT_TRUE(result.out.starts_with(StartBanner + "2024-05-02 09:00:00　　【上海市】已到达\r\n\r\n" +
                                     "2024-05-01 08:00:00　　【杭州市】已揽收\r\n\r\n" +
                                     HintMethodOne + EndBannerHead))
      << result.out;
}

TEST_F(SourcesFile, TheCommandLineChoosesForOneRunOrStopsBeforeAsking) {
  struct Row {
    const char* name;
    std::function<std::string()> file;
    std::vector<std::string> arguments;
    int status;
    std::string answeredBy;  // with status 0
    std::string saying;      // a piece of standard error otherwise
    mode_t mode = 0600;
  };
  const auto webThenKdniao = [this] {
    return "order = [\"kuaidi100\", \"kdniao\"]\n" + WebSection(refusingWeb) + KdniaoSection();
  };
  const Row rows[] = {
      {"--source asks its sources alone", webThenKdniao, {"--source", "kdniao"}, 0, "kdniao", ""},
      {"--source with a source the file has no section for", webThenKdniao,
       {"--source", "kdniao,kuaidi100-official"}, 2, "", "official API needs an account"},
      {"--service is the first source's base", webThenKdniao,
       {"--service", "WEB"}, 0, "kuaidi100", ""},
      {"--backend web asks kuaidi100 alone", webThenKdniao, {"--backend", "web"}, 1, "",
       "refuses this client"},
      {"--source and --backend together", webThenKdniao,
       {"--source", "kdniao", "--backend", "web"}, 2, "", "cannot both be given"},
      {"a source named twice", webThenKdniao, {"--source", "kdniao,kdniao"}, 2, "", "twice"},
      {"an unknown source", webThenKdniao, {"--source", "kuaidi"}, 2, "", "--source takes"},
      {"kdniao without its account", [] { return std::string("order = [\"kdniao\"]\n"); },
       {}, 2, "", "kdniao needs an account"},
      {"a file others may read", webThenKdniao, {}, 2, "", "chmod 600", 0644},
      {"a file with a fault",
       [] { return std::string("order = [\"kuaidi100\"]\n[kuaidi100]\nsesion = true\n"); },
       {}, 2, "", "sources.toml:3: unknown key 'kuaidi100.sesion'"},
      {"--every below the floor of a built-in source",
       [this] { return "order = [\"kdniao\", \"kuaidi100\"]\n" + KdniaoSection(); },
       {"--every", "1000", "--count", "1"}, 2, "", "blocks clients that poll faster"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write(row.file(), row.mode);
    const size_t askedBefore = Asked();
    std::vector<std::string> arguments = {"--json"};
    for (const std::string& argument : row.arguments) {
      arguments.push_back(argument == "WEB" ? web.BaseUrl() : argument);
    }
    arguments.push_back(Number);
    ChildResult result = RunQuery(arguments);
    EXPECT_EQ(result.exitStatus, row.status) << result.err;
    if (row.status == 0) {
      EXPECT_EQ(Json::parse(result.out)["source"], row.answeredBy);
      EXPECT_EQ(result.err, "");
      continue;
    }
    EXPECT_NE(result.err.find(row.saying), std::string::npos) << result.err;
    if (row.status == 2) {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(Asked(), askedBefore) << "nothing is asked";
    }
  }
}

TEST_F(SourcesFile, NoKeyReachesAnyOutputWhenAServiceEchoesIt) {
  const std::string appKey = KdniaoService::AppKey;
  const std::string key = OfficialService::Key;
  // The official API refuses with the key in its words; 快递鸟 answers with
  // its AppKey in the courier's name, the reason and an entry.
  official.ServeQueryBody("{\"result\":false,\"returnCode\":\"500\",\"message\":\"查询无结果 " + key +
                          "\"}");
  nlohmann::ordered_json body = {
      {"EBusinessID", KdniaoService::BusinessId}, {"Success", true}, {"LogisticCode", Number},
      {"ShipperCode", "YTO"}, {"Reason", "echo " + appKey}, {"State", "2"},
      {"Shippers", {{{"ShipperCode", "YTO"}, {"ShipperName", "圆通 " + appKey}}}},
      {"Traces", {{{"AcceptTime", "2024-05-02 09:00:00"}, {"AcceptStation", "已到达 " + appKey}}}}};
  kdniao.ServeBody(body.dump());
  Write("order = [\"kuaidi100-official\", \"kdniao\"]\n" + OfficialSection() + KdniaoSection());

  // And the official API answering with its key in an entry.
  OfficialService echoing;
  echoing.ServeQueryBody("{\"message\":\"ok\",\"nu\":\"" + Number +
                         "\",\"ischeck\":\"0\",\"status\":\"200\",\"state\":\"0\",\"data\":[{\"time\":\"" +
                         key + "\",\"location\":\"" + key + "\",\"context\":\"at " + key +
                         "\",\"ftime\":\"" + key + "\"}]}");
  const std::vector<std::vector<std::string>> runs = {
      {"--json"}, {"--method", "both"}, {"--encoding", "gbk"},
      {"--source", "kuaidi100-official", "--service", echoing.BaseUrl(), "--json"},
      {"--source", "kuaidi100-official", "--service", echoing.BaseUrl(), "--method", "both"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.front() + " " + run.back());
    std::vector<std::string> arguments = run;
    arguments.push_back(Number);
    ChildResult result = RunQuery(arguments);
    EXPECT_NE(result.exitStatus, 2) << result.err;
    for (const std::string* output : {&result.out, &result.err}) {
      for (const std::string& secret : {appKey, key, Code_Utf8ToAnsi(appKey)}) {
        EXPECT_EQ(output->find(secret), std::string::npos) << *output;
      }
    }
  }
}

TEST_F(SourcesFile, ARefusalThatEchoesTheNumberShowsTheFrameAndFails) {
  web.ServeTraceBody("{\"message\":\"ok\",\"nu\":\"" + Number +
                     "\",\"status\":\"200\",\"data\":[{\"time\":\"2024-05-02 09:00:00\","
                     "\"location\":\"\",\"context\":\"" + TrackingService::JsonEscape("查无结果") +
                     "\",\"ftime\":\"2024-05-02 09:00:00\"}]}");
  ChildResult result = RunQuery({"--service", web.BaseUrl(), Number});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(result.out.starts_with(StartBanner + "2024-05-02 09:00:00　　查无结果\r\n\r\n"))
      << result.out;
  EXPECT_EQ(result.err, "parcora-query: the service refuses this client for now\n");
  const Json document = Json::parse(RunQuery({"--service", web.BaseUrl(), "--json", Number}).out);
  EXPECT_EQ(document["matched"], true);
  EXPECT_EQ(document["error"]["kind"], "blocked");
}

TEST_F(SourcesFile, ACourierIsNamedByCodeNameOrAliasAndShownByName) {
  for (const char* named : {"yuantong", "YTO", "圆通", "圆通速递"}) {
    SCOPED_TRACE(named);
    ChildResult result = RunQuery({"--service", web.BaseUrl(), "--company", named, "--json", Number});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const Json document = Json::parse(result.out);
    EXPECT_EQ(document["company"], "yuantong");
    EXPECT_EQ(document["companyName"], "圆通速递");
    EXPECT_EQ(TrackingService::QueryValue(web.Requests().back().target, "type"), "yuantong");
  }
}

}  // namespace
