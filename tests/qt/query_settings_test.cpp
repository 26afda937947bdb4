// 查询设置 from the number box's menu: the sources in order with their
// accounts, written to a private file only on OK and read by the next query;
// the check of one source; the window's switches in a file of their own; and
// without a sources file the window asks exactly as it always has.
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "config/sources_file.h"
#include "qt_window_fixture.h"
#include "support/kdniao_service.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "window/control_names.h"
#include "window/qt/query_assistance.h"
#include "window/qt/query_notice.h"
#include "window/qt/source_check_job.h"
#include "window/qt/watch_list_access.h"
#include "window/window_switches.h"

namespace {

const char* const TraceTail = "&id=1&valicode=&temp=0.8770382014516336";

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

QListWidgetItem* SourceItem(QDialog* dialog, const char* title) {
  auto* order = dialog->findChild<QListWidget*>(QStringLiteral("sourceOrder"));
  for (int row = 0; row < order->count(); ++row) {
    if (order->item(row)->text().startsWith(U(title))) return order->item(row);
  }
  ADD_FAILURE() << "no source " << title;
  return nullptr;
}

// Makes the source current, so its page shows.
void Select(QDialog* dialog, const char* title) {
  dialog->findChild<QListWidget*>(QStringLiteral("sourceOrder"))
      ->setCurrentItem(SourceItem(dialog, title));
}

template <typename Widget>
Widget* Field(QDialog* dialog, const char* name) {
  auto* found = dialog->findChild<Widget*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << "no field " << name;
  return found;
}

void Press(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  TypeText(edit, text);
}

class QuerySettingsTest : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    settings_.UseService(service_.BaseUrl());
    settings_.UseSettingsFiles(sourcesFile_, switchesFile_);
    service_.ServeEntries({{"2016-09-22 08:00:00", "", TrackingService::JsonEscape("已揽收"), ""},
                           {"2016-09-22 09:30:00", "", TrackingService::JsonEscape("已签收"), ""}});
    assistance_ = std::make_unique<QueryAssistance>(runtime_);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitUntil([] { return !SourceCheckJob::AnyRunning(); }));
    SourceCheckJob::JoinAll();
    assistance_.reset();
    QtWindowTest::TearDown();
  }
  // Opens the dialog as the menu entry does and hands it to `fill`, which closes it.
  QStringList Settings(std::function<void(QDialog*)> fill) {
    DialogHandler handler(std::move(fill));
    assistance_->OpenSettings();
    return handler.Seen();
  }
  void ClickQuery() {
    QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);
    ASSERT_TRUE(Settle());
  }

  TemporaryDirectory directory_;
  const std::string sourcesFile_ = directory_.File("config/parcora/sources.toml");
  const std::string switchesFile_ = directory_.File("config/parcora/window.toml");
  TrackingService service_;
  std::unique_ptr<QueryAssistance> assistance_;
};

}  // namespace

TEST_F(QuerySettingsTest, WithoutASourcesFileTheWindowSendsExactlyItsTwoRequests) {
  ClickQuery();
  const std::vector<RecordedRequest> requests = service_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/autonumber/autoComNum?text=3903300539521");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target,
            std::string("/query?type=yuantong&postid=3903300539521") + TraceTail);
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(TrackingService::HeaderValue(request, "Cookie"), "");
  }
  EXPECT_FALSE(std::filesystem::exists(sourcesFile_));
}

TEST_F(QuerySettingsTest, TheDialogWritesAPrivateFileThatTheCommandLineReads) {
  KdniaoService kdniao;
  kdniao.ServeShippers("YT1", {{"YTO", "圆通速递"}});
  kdniao.ServeShipment("YT1", {"YTO", "2", "", {{"2016-09-22 08:00:00", "【上海市】派件中", ""}}, ""});
  bool secretsAsDots = false;
  const QStringList seen = Settings([&](QDialog* dialog) {
    // 快递鸟 switched on and moved to the top, with its account.
    SourceItem(dialog, "快递鸟")->setCheckState(Qt::Checked);
    Select(dialog, "快递鸟");
    QTest::mouseClick(Field<QPushButton>(dialog, "moveUp"), Qt::LeftButton);
    QTest::mouseClick(Field<QPushButton>(dialog, "moveUp"), Qt::LeftButton);
    Type(Field<QLineEdit>(dialog, "businessId"), QStringLiteral("1237100"));
    Type(Field<QLineEdit>(dialog, "appKey"), U("a9f3+&=快递鸟key"));
    Type(Field<QLineEdit>(dialog, "base-kdniao"), QString::fromStdString(kdniao.BaseUrl()));
    auto* requestType = Field<QComboBox>(dialog, "requestType");
    requestType->setCurrentIndex(requestType->findData(1002));
    // The web endpoints second, at their own address, with a browser session.
    Select(dialog, "快递100 网页查询");
    Type(Field<QLineEdit>(dialog, "base-kuaidi100"), QString::fromStdString(service_.BaseUrl()));
    Field<QCheckBox>(dialog, "session")->setChecked(true);
    secretsAsDots = Field<QLineEdit>(dialog, "appKey")->echoMode() == QLineEdit::Password &&
                    Field<QLineEdit>(dialog, "key")->echoMode() == QLineEdit::Password;
    Press(dialog, QDialogButtonBox::Ok);
  });
  EXPECT_EQ(seen, QStringList{QStringLiteral("querySettingsDialog")});
  EXPECT_TRUE(secretsAsDots);

  ASSERT_TRUE(std::filesystem::exists(sourcesFile_));
  EXPECT_EQ(ModeOf(sourcesFile_), 0600u);
  const SourcesLookup read = Config_ReadSourcesFile(sourcesFile_);
  ASSERT_EQ(read.error.problem, SourcesProblem::None);
  ASSERT_EQ(read.sources.size(), 2u);
  EXPECT_EQ(read.sources[0].id, SourceId::Kdniao);
  EXPECT_EQ(read.sources[0].kdniao.businessId, "1237100");
  EXPECT_EQ(read.sources[0].kdniao.appKey, "a9f3+&=快递鸟key");
  EXPECT_EQ(read.sources[0].kdniao.requestType, 1002);
  EXPECT_EQ(read.sources[0].base, kdniao.BaseUrl());
  EXPECT_EQ(read.sources[1].id, SourceId::Kuaidi100);
  EXPECT_EQ(read.sources[1].base, service_.BaseUrl());
  EXPECT_TRUE(read.sources[1].session);
  EXPECT_FALSE(std::filesystem::exists(switchesFile_)) << "the switches were not changed";

  // parcora-query finds the same file in the same folder and asks 快递鸟 first.
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(directory_.File("config")));
  program.setProcessEnvironment(environment);
  program.start(QString::fromUtf8(PARCORA_QUERY_PROGRAM), {QStringLiteral("--json"), QStringLiteral("YT1")});
  ASSERT_TRUE(program.waitForFinished(120000));
  const QByteArray out = program.readAllStandardOutput();
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("\"source\":\"kdniao\"")) << out.toStdString();
  EXPECT_TRUE(out.contains("派件中")) << out.toStdString();
  EXPECT_FALSE(kdniao.Requests().empty());
  EXPECT_TRUE(service_.Requests().empty()) << "the first source answered";
}

TEST_F(QuerySettingsTest, ASavedChangeAppliesToTheNextQuery) {
  service_.ServeNotFound();
  ClickQuery();
  EXPECT_TRUE(assistance_->Notice()->FullText().startsWith(U("查无记录")));

  TrackingService mirror;
  mirror.ServeEntries({{"2016-09-22 09:30:00", "", TrackingService::JsonEscape("已签收"), ""}});
  Settings([&](QDialog* dialog) {
    Select(dialog, "快递100 网页查询");
    Type(Field<QLineEdit>(dialog, "base-kuaidi100"), QString::fromStdString(mirror.BaseUrl()));
    Press(dialog, QDialogButtonBox::Ok);
  });
  service_.ClearRequests();
  ClickQuery();
  EXPECT_TRUE(service_.Requests().empty());
  EXPECT_EQ(mirror.Requests().size(), 2u);
  EXPECT_TRUE(ReportText().contains(U("已签收")));
  EXPECT_FALSE(assistance_->Notice()->isVisible());
}

TEST_F(QuerySettingsTest, TheBrowserSessionSwitchAppliesToTheNextQuery) {
  service_.RequireBrowserSession();
  ClickQuery();
  EXPECT_TRUE(assistance_->Notice()->FullText().startsWith(U("查询服务暂时拒绝本程序")));

  Settings([&](QDialog* dialog) {
    Select(dialog, "快递100 网页查询");
    Field<QCheckBox>(dialog, "session")->setChecked(true);
    Press(dialog, QDialogButtonBox::Ok);
  });
  service_.ClearRequests();
  ClickQuery();
  std::vector<std::string> paths;
  for (const ServiceVisit& visit : service_.Visits()) paths.push_back(visit.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/", "/autonumber/autoComNum", "/query"}));
  EXPECT_TRUE(ReportText().contains(U("已签收")));

  // The session lasts from one query to the next.
  service_.ClearRequests();
  ClickQuery();
  EXPECT_EQ(service_.SessionsStarted(), 1);
  EXPECT_TRUE(ReportText().contains(U("已签收")));
}

TEST_F(QuerySettingsTest, TheWindowFallsBackFromARefusingSourceToTheNext) {
  service_.RequireBrowserSession(SessionRefusal::IpBlocked);
  KdniaoService kdniao;
  kdniao.ServeShippers("3903300539521", {{"YTO", "圆通速递"}});
  kdniao.ServeShipment("3903300539521",
                       {"YTO", "2", "", {{"2016-09-22 08:00:00", "【上海市】派件中", ""}}, ""});
  Settings([&](QDialog* dialog) {
    SourceItem(dialog, "快递鸟")->setCheckState(Qt::Checked);
    Select(dialog, "快递鸟");
    Type(Field<QLineEdit>(dialog, "businessId"), QString::fromLatin1(KdniaoService::BusinessId));
    Type(Field<QLineEdit>(dialog, "appKey"), U(KdniaoService::AppKey));
    Type(Field<QLineEdit>(dialog, "base-kdniao"), QString::fromStdString(kdniao.BaseUrl()));
    Press(dialog, QDialogButtonBox::Ok);
  });
  ClickQuery();

  EXPECT_EQ(service_.Requests().size(), 2u) << "the web endpoints first";
  EXPECT_FALSE(kdniao.Requests().empty()) << "then 快递鸟";
  EXPECT_TRUE(ReportText().contains(U("2016-09-22 08:00:00　　【上海市】派件中"))) << ReportText().toStdString();
  EXPECT_FALSE(ReportText().contains(U("数据查询异常")));
}

TEST_F(QuerySettingsTest, NothingIsWrittenOnCancelNorWhenNothingChanged) {
  struct Row {
    const char* name;
    std::function<void(QDialog*)> fill;
  };
  const Row rows[] = {
      {"changes, then Cancel",
       [](QDialog* dialog) {
         SourceItem(dialog, "快递鸟")->setCheckState(Qt::Checked);
         Field<QCheckBox>(dialog, "stayInTray")->setChecked(true);
         Press(dialog, QDialogButtonBox::Cancel);
       }},
      {"OK without a change", [](QDialog* dialog) { Press(dialog, QDialogButtonBox::Ok); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Settings(row.fill).size(), 1);
    EXPECT_FALSE(std::filesystem::exists(sourcesFile_));
    EXPECT_FALSE(std::filesystem::exists(switchesFile_));
  }
  service_.ClearRequests();
  ClickQuery();
  EXPECT_EQ(service_.Requests().size(), 2u);
}

TEST_F(QuerySettingsTest, WhatCannotBeSavedIsSaidAndTheDialogStays) {
  struct Row {
    const char* name;
    std::function<void(QDialog*)> fill;
    const char* problem;
  };
  const Row rows[] = {
      {"no source",
       [](QDialog* dialog) {
         SourceItem(dialog, "快递100 网页查询")->setCheckState(Qt::Unchecked);
       },
       "至少要勾选一个查询来源"},
      {"an address with a path",
       [](QDialog* dialog) {
         Type(Field<QLineEdit>(dialog, "base-kuaidi100"),
              QStringLiteral("http://127.0.0.1:1/query"));
       },
       "快递100 网页查询（kuaidi100）的服务地址要写成 http://主机[:端口] 或 "
       "https://主机[:端口]，不带路径"},
      {"快递鸟 without its AppKey",
       [](QDialog* dialog) {
         SourceItem(dialog, "快递鸟")->setCheckState(Qt::Checked);
         Type(Field<QLineEdit>(dialog, "businessId"), QStringLiteral("1237100"));
       },
       "快递鸟要填商户ID和 AppKey"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QString shown;
    bool stayed = false;
    Settings([&](QDialog* dialog) {
      row.fill(dialog);
      Press(dialog, QDialogButtonBox::Ok);
      stayed = dialog->isVisible();
      shown = Field<QLabel>(dialog, "settingsProblem")->text();
      Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shown, U(row.problem));
    EXPECT_FALSE(std::filesystem::exists(sourcesFile_));
  }
}

TEST_F(QuerySettingsTest, AnUnusableFileIsNamedAndOkReplacesIt) {
  std::filesystem::create_directories(std::filesystem::path(sourcesFile_).parent_path());
  std::ofstream(sourcesFile_) << "order = [\"kuaidi10\"]\n";
  std::filesystem::permissions(sourcesFile_, std::filesystem::perms(0600));
  QString shown;
  Settings([&](QDialog* dialog) {
    shown = Field<QLabel>(dialog, "settingsProblem")->text();
    Press(dialog, QDialogButtonBox::Ok);
  });
  EXPECT_TRUE(shown.startsWith(U("查询设置文件无法使用（第 1 行：order 里有不认识的来源）")))
      << shown.toStdString();
  const SourcesLookup read = Config_ReadSourcesFile(sourcesFile_);
  ASSERT_EQ(read.error.problem, SourcesProblem::None);
  ASSERT_EQ(read.sources.size(), 1u);
  EXPECT_EQ(read.sources[0].base, service_.BaseUrl());
}

TEST_F(QuerySettingsTest, TheCheckButtonSaysInOneLineWhatTheSourceAnswered) {
  KdniaoService kdniao;
  kdniao.ServeShippers("YT1", {{"YTO", "圆通速递"}});
  kdniao.ServeShipment("YT1", {"YTO", "2", "",
                               {{"2016-09-21 20:00:00", "【杭州市】已发出", ""},
                                {"2016-09-22 08:00:00", "【上海市】派件中", ""}},
                               ""});
  struct Row {
    const char* name;
    const char* source;
    std::string base;
    const char* appKey;  // 快递鸟's
    const char* line;
  };
  const Row rows[] = {
      {"the web endpoints' entries", "kuaidi100", service_.BaseUrl(), "",
       "查到 2 条记录，最新：2016-09-22 09:30:00 已签收"},
      {"nothing listens", "kuaidi100", "http://127.0.0.1:1", "", "网络不通：连不上 127.0.0.1"},
      {"快递鸟's entries", "kdniao", kdniao.BaseUrl(), KdniaoService::AppKey,
       "查到 2 条记录，最新：2016-09-22 08:00:00 【上海市】派件中"},
      {"快递鸟 refuses the key", "kdniao", kdniao.BaseUrl(), "not-the-key", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QString line;
    const std::string source = row.source;
    Settings([&](QDialog* dialog) {
      Type(Field<QLineEdit>(dialog, "checkNumber"), QStringLiteral("YT1"));
      Type(Field<QLineEdit>(dialog, ("base-" + source).c_str()), QString::fromStdString(row.base));
      if (source == "kdniao") {
        Type(Field<QLineEdit>(dialog, "businessId"), QString::fromLatin1(KdniaoService::BusinessId));
        Type(Field<QLineEdit>(dialog, "appKey"), U(row.appKey));
      }
      auto* check = Field<QPushButton>(dialog, ("check-" + source).c_str());
      auto* shown = Field<QLabel>(dialog, ("checkLine-" + source).c_str());
      QTest::mouseClick(check, Qt::LeftButton);
      EXPECT_TRUE(WaitUntil([&] { return check->isEnabled(); }))
          << "off the window thread, then back";
      line = shown->text();
      Press(dialog, QDialogButtonBox::Cancel);
    });
    if (row.line) {
      EXPECT_EQ(line, U(row.line));
    } else {
      EXPECT_TRUE(line.startsWith(U("查询服务不接受账号或签名"))) << line.toStdString();
    }
    EXPECT_FALSE(line.contains(QStringLiteral("not-the-key"))) << "no key in what is shown";
  }
  EXPECT_FALSE(std::filesystem::exists(sourcesFile_)) << "a check saves nothing";
}

TEST_F(QuerySettingsTest, TheSwitchesAreKeptInAPrivateFileOfTheirOwn) {
  Settings([](QDialog* dialog) {
    EXPECT_FALSE(Field<QCheckBox>(dialog, "stayInTray")->isChecked()) << "off by default";
    EXPECT_FALSE(Field<QCheckBox>(dialog, "offerClipboard")->isChecked());
    EXPECT_TRUE(Field<QLabel>(dialog, "autostartHint")
                    ->text()
                    .contains(QStringLiteral("/usr/share/parcora/autostart/parcora.desktop")));
    Field<QCheckBox>(dialog, "stayInTray")->setChecked(true);
    Press(dialog, QDialogButtonBox::Ok);
  });
  EXPECT_EQ(ModeOf(switchesFile_), 0600u);
  EXPECT_EQ(Window_ReadSwitches(switchesFile_), (WindowSwitches{.stayInTray = true}));
  EXPECT_FALSE(std::filesystem::exists(sourcesFile_)) << "the sources were not changed";
  bool shownAgain = false;
  Settings([&](QDialog* dialog) {
    shownAgain = Field<QCheckBox>(dialog, "stayInTray")->isChecked();
    Press(dialog, QDialogButtonBox::Cancel);
  });
  EXPECT_TRUE(shownAgain);
}

// The number box's menu with the watch list's entries and these.
class NumberBoxMenuTest : public QtWindowTest {
 protected:
  void SetUp() override {
    TestApplication();
    WatchWindowSetup setup;
    setup.databasePath = directory_.File("watch.sqlite3");
    access_ = std::make_unique<WatchListAccess>(runtime_, std::move(setup));
    assistance_ = std::make_unique<QueryAssistance>(runtime_);
    QtWindowTest::SetUp();
  }
  void TearDown() override {
    assistance_.reset();
    access_.reset();
    QtWindowTest::TearDown();
  }

  TemporaryDirectory directory_;
  std::unique_ptr<WatchListAccess> access_;
  std::unique_ptr<QueryAssistance> assistance_;
};

TEST_F(NumberBoxMenuTest, TheEntriesFollowTheWatchListsAndOpenTheirDialogs) {
  struct Row {
    const char* entry;
    const char* dialog;
  };
  const Row rows[] = {{"指定快递公司…", "courierChooser"}, {"查询设置…", "querySettingsDialog"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    QStringList entries;
    DialogHandler handler;
    auto* box = Find<QLineEdit>(NumberBox);
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(
          WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) entries << action->text();
        if (action->text() == U(row.entry)) menu->setActiveAction(action);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &event);
    ASSERT_TRUE(WaitUntil([&] { return !handler.Seen().isEmpty(); }));

    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries.mid(entries.size() - 4),
              (QStringList{U("加入关注列表"), U("关注列表…"), U("指定快递公司…"), U("查询设置…")}));
    EXPECT_EQ(handler.Seen(), QStringList{U(row.dialog)});
  }
}
