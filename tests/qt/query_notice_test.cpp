// The notice that says why a query failed: one line over the bottom of the
// report box, in Chinese, for each kind of failure, while the report keeps
// exactly the error text; it goes at the next query and after a while.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "qt_window_fixture.h"
#include "support/official_service.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "window/control_names.h"
#include "window/qt/query_assistance.h"
#include "window/qt/query_notice.h"

namespace {

const char* const ErrorText =
    "数据查询异常：单号不存在或者已经过期，请检查单号是否填写错误或者登陆Morvy网获取最新版本。";

// The web endpoints at `base`, or the official API with a key it refuses.
void AskWeb(const std::string& base) { TestWindow_UseService(base); }

void AskOfficialWithWrongKey(const std::string& base) {
  WindowSettings settings = Window_Settings();
  SourceSettings source = Source_BuiltIn(SourceId::Kuaidi100Official);
  source.base = base;
  source.customBase = true;
  source.official = {OfficialService::Customer, "not-the-key"};
  settings.query.sources = {source};
  Window_UseSettings(std::move(settings));
}

class QueryNoticeTest : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    settings_.UseService(service_.BaseUrl());
    assistance_ = std::make_unique<QueryAssistance>(runtime_);
    Find<QLineEdit>(NumberBox)->setText(QStringLiteral("YT1"));
  }
  void TearDown() override {
    assistance_.reset();
    QtWindowTest::TearDown();
  }
  QueryNotice* Notice() const { return assistance_->Notice(); }
  void ClickQuery() {
    QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);
    ASSERT_TRUE(Settle());
  }

  TrackingService service_;
  std::unique_ptr<QueryAssistance> assistance_;
};

}  // namespace

TEST_F(QueryNoticeTest, EachKindOfFailureIsToldInChineseBesideTheUnchangedReport) {
  struct Row {
    const char* name;
    std::function<void(TrackingService&)> serve;
    std::function<void()> ask;  // where the window's queries go, when not to the stand-in
    const char* notice;
  };
  LoopbackServer failing([](const RecordedRequest&) { return LoopbackServer::Response(503, ""); });
  OfficialService official;
  TemporaryDirectory directory;
  const std::string openSourcesFile = directory.File("parcora/sources.toml");
  std::filesystem::create_directories(directory.File("parcora"));
  {
    std::ofstream file(openSourcesFile);
    file << "order = [\"kuaidi100\"]\n";
  }
  std::filesystem::permissions(openSourcesFile, std::filesystem::perms(0644));

  const Row rows[] = {
      {"nothing listens", {}, [] { AskWeb("http://127.0.0.1:1"); }, "网络不通：连不上 127.0.0.1"},
      {"the service answers 503",
       {},
       [&] { AskWeb(failing.BaseUrl()); },
       "查询服务出错：127.0.0.1 返回 HTTP 503"},
      {"detection names no courier",
       [](TrackingService& s) {
         s.ServeDetectionBody("{\"comCode\":\"\",\"num\":\"YT1\",\"auto\":[]}");
         s.ServeNotFound();
       },
       {},
       "查不出这个单号属于哪家快递公司；可右键单号框，选“指定快递公司…”"},
      {"unknown or expired number",
       [](TrackingService& s) { s.ServeNotFound(); },
       {},
       "查无记录：单号不存在或已过期（快递公司参数异常：单号不存在或者已经过期）"},
      {"the courier wants phone digits",
       [](TrackingService& s) { s.RequirePhone("1234"); },
       {},
       "需要手机尾号：快递公司要求手机号后四位（快递公司参数异常：验证码错误）"},
      {"the service blocks this client",
       [](TrackingService& s) { s.ServeTraceBody("非法访问:IP禁止访问"); },
       {},
       "查询服务暂时拒绝本程序，请稍后再试；可在右键菜单“查询设置…”里换用其他来源"},
      {"the reply is for another number",
       [](TrackingService& s) { s.ServeEchoedNumber("YT2"); },
       {},
       "返回的是另一个单号（YT2）的记录"},
      {"the reply is not the service's JSON",
       [](TrackingService& s) { s.ServeTraceBody("<html>busy</html>"); },
       {},
       "查询服务返回的内容无法读取"},
      {"the official API refuses the key",
       {},
       [&] { AskOfficialWithWrongKey(official.BaseUrl()); },
       nullptr},
      {"the sources file is open to others",
       {},
       [&] { settings_.UseSettingsFiles(openSourcesFile, std::string()); },
       "查询设置文件无法使用（其他用户也能读写它，权限应为 600），查询没有发出；"
       "可在右键菜单“查询设置…”里重新保存"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TrackingService service;
    if (row.serve) row.serve(service);
    AskWeb(service.BaseUrl());
    if (row.ask) row.ask();
    DialogHandler cancel;  // a query the user started may ask for what it lacks
    ClickQuery();

    EXPECT_EQ(ReportText(), U(ErrorText)) << "the report is the error text alone";
    ASSERT_TRUE(Notice()->isVisible());
    if (row.notice) {
      EXPECT_EQ(Notice()->FullText(), U(row.notice));
    } else {
      EXPECT_TRUE(Notice()->FullText().startsWith(U("查询服务不接受账号或签名")))
          << Notice()->FullText().toStdString();
      EXPECT_TRUE(Notice()->FullText().endsWith(U("；请在右键菜单“查询设置…”里检查账号")));
    }
    EXPECT_FALSE(Notice()->FullText().contains(QStringLiteral("not-the-key")));
    EXPECT_FALSE(Notice()->FullText().contains(QStringLiteral("--"))) << "names no option";
    // Over the bottom of the report box, inside the window.
    const QRect report = Find<QPlainTextEdit>(ReportBox)->geometry();
    EXPECT_TRUE(report.contains(Notice()->geometry())) << "over the report box";
    EXPECT_EQ(Notice()->geometry().bottom(), report.bottom() - 1);
    EXPECT_EQ(mainWindow_->size(), QSize(615, 346)) << "the window keeps its record's size";
  }
  EXPECT_TRUE(failing.Requests().size() >= 2) << "the 503 row reached its server";
}

TEST_F(QueryNoticeTest, TheNoticeGoesAtTheNextQueryAndByItself) {
  service_.ServeNotFound();
  ClickQuery();
  ASSERT_TRUE(Notice()->isVisible());

  TrackingService answering;
  answering.ServeEntries({{"2016-09-22 08:05:03", "", "A", ""}});
  settings_.UseService(answering.BaseUrl());
  ClickQuery();
  EXPECT_FALSE(Notice()->isVisible()) << "a query that succeeds leaves no notice";
  EXPECT_TRUE(Notice()->FullText().isEmpty());

  settings_.UseService(service_.BaseUrl());
  service_.ServeNotFound();
  Notice()->SetLifetime(50);
  ClickQuery();
  EXPECT_TRUE(WaitUntil([this] { return !Notice()->isVisible(); })) << "it goes by itself";
}
