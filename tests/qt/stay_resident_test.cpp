// The 托盘 switch: without it, or without a tray on the desktop, closing the
// main window ends the run as ever; with both, closing hides the window, the
// watch list (a real SQLite file) is checked in the background against a
// stand-in service with its new entries told to a stand-in notification
// service on a private session bus, and 退出 ends the run. The desktop's
// tray is told by the test: the offscreen platform has none.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "qt_window_fixture.h"
#include "support/notification_stand_in.h"
#include "support/private_session_bus.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "watch/watch_parcel_query.h"
#include "watch/watch_store.h"
#include "window/control_names.h"
#include "window/qt/stay_resident.h"
#include "window/qt/watch_check_job.h"
#include "window/window_switches.h"

namespace {

using namespace std::chrono_literals;

class StayResidentTest : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    // Run shows a fresh main window, as the program does.
    delete mainWindow_;
    settings_.UseService(service_.BaseUrl());
    settings_.UseWatchList(watchList_);
    UseTraySwitch(false);
  }
  void TearDown() override {
    resident_.reset();
    EXPECT_TRUE(WaitUntil([] { return !WatchCheckJob::AnyRunning(); }));
    WatchCheckJob::JoinAll();
    QtWindowTest::TearDown();
  }
  void UseTraySwitch(bool on) {
    WindowSwitches switches;
    switches.stayInTray = on;
    ASSERT_EQ(Window_WriteSwitches(switchesFile_, switches).problem, PrivateWriteProblem::None);
    settings_.UseSettingsFiles(directory_.File("sources.toml"), switchesFile_);
  }
  void MakeResident(std::chrono::milliseconds firstCheck = 1h) {
    StayResidentSetup setup;
    setup.databasePath = watchList_;
    setup.makeQuery = [] { return Watch_ParcelQuery(Window_Settings().query); };
    setup.politeness = Politeness::CustomService;
    setup.openList = [this] { ++listsOpened_; };
    setup.trayAvailable = [this] { return trayAvailable_.load(); };
    setup.firstCheck = firstCheck;
    setup.betweenChecks = 1h;
    setup.trayLookout = 20ms;
    resident_ = std::make_unique<StayResident>(runtime_, std::move(setup));
  }
  // Runs the program's event loop with `whileRunning` called once the main
  // window is up, until the run ends. Should it not end, the main window
  // goes after a generous limit, so a failing test does not hang.
  void RunMainWindow(const std::function<void(QPointer<QWidget>& window)>& whileRunning) {
    QTimer::singleShot(0, [&] {
      QPointer<QWidget> window = runtime_.OpenWindow(MainWindowName);
      if (!window) return;
      whileRunning(window);
      if (WaitUntil([&] { return window.isNull(); })) return;
      ADD_FAILURE() << "the run did not end";
      delete window.data();
    });
    runtime_.Run(MainWindowName);
    QTest::qWait(0);  // what was left to delete goes now
  }
  // Picks an entry of the tray icon's menu.
  void Choose(const char* entry) {
    QMenu* menu = resident_->Menu();
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
      if (action->text() == U(entry)) return action->trigger();
    }
    ADD_FAILURE() << "no menu entry " << entry;
  }

  TemporaryDirectory directory_;
  std::string watchList_ = directory_.File("data/watch.sqlite3");
  std::string switchesFile_ = directory_.File("window.toml");
  TrackingService service_;
  std::atomic<bool> trayAvailable_{true};
  int listsOpened_ = 0;
  std::unique_ptr<StayResident> resident_;
};

TEST_F(StayResidentTest, WithoutTheSwitchOrATrayClosingEndsTheRun) {
  struct Row {
    const char* name;
    bool switchOn;
    bool tray;
  };
  const Row rows[] = {
      {"switch off, a tray", false, true},
      {"switch on, no tray", true, false},
  };
  const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UseTraySwitch(row.switchOn);
    trayAvailable_ = row.tray;
    MakeResident(0ms);
    EXPECT_FALSE(resident_->Resident());
    EXPECT_EQ(resident_->Menu(), nullptr);
    QPointer<QWidget> shown;
    RunMainWindow([&](QPointer<QWidget>& window) {
      shown = window;
      window->close();
    });
    EXPECT_TRUE(shown.isNull()) << "the window is gone, not hidden";
    EXPECT_EQ(QApplication::quitOnLastWindowClosed(), quitOnLastWindowClosed);
    EXPECT_FALSE(resident_->Checking());
    resident_.reset();
  }
  EXPECT_TRUE(service_.Requests().empty()) << "no background check";
  EXPECT_FALSE(std::filesystem::exists(watchList_));
}

TEST_F(StayResidentTest, ClosingHidesTheWindowTheBackgroundCheckNotifiesAndQuitEndsTheRun) {
  {
    std::filesystem::create_directories(std::filesystem::path(watchList_).parent_path());
    WatchStore store(watchList_, WatchAccess::Write);
    ParcelChanges changes;
    changes.name = "妈妈的书📚";
    store.AddOrUpdate("YT764306505052", changes, 0);
  }
  const std::string waiting = "【上海市】快件已到达菜鸟驿站，请凭取件码 12-3-4567 取件";
  service_.ServeEntries({{"2024-05-02 09:00:00", "", TrackingService::JsonEscape(waiting), ""},
                         {"2024-05-01 08:00:00", "", TrackingService::JsonEscape("已揽收"), ""}});
  PrivateSessionBus bus;
  ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus.Address());
  NotificationStandIn notifications(bus.Address());
  UseTraySwitch(true);
  MakeResident(0ms);
  ASSERT_TRUE(resident_->Resident());
  ASSERT_NE(resident_->Menu(), nullptr);
  QStringList entries;
  for (QAction* action : resident_->Menu()->actions()) {
    if (!action->isSeparator()) entries << action->text();
  }
  EXPECT_EQ(entries, (QStringList{U("打开主窗口"), U("打开关注列表"), U("立即检查"), U("退出")}));

  bool hidden = false;
  bool shownAgain = false;
  RunMainWindow([&](QPointer<QWidget>& window) {
    window->close();
    QTest::qWait(0);  // a window closed for real would be deleted now
    hidden = window && !window->isVisible();
    if (!window) return;
    // The check ran on its own meanwhile, the window hidden or not.
    EXPECT_TRUE(WaitUntil([&] { return notifications.Received().size() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return !resident_->Checking(); }));
    Choose("打开关注列表");
    Choose("打开主窗口");
    shownAgain = window && window->isVisible();
    if (window) window->close();
    Choose("退出");
  });
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(listsOpened_, 1);
  EXPECT_FALSE(resident_->Resident());
  ASSERT_EQ(notifications.Received().size(), 1u);
  const ReceivedNotification received = notifications.Received()[0];
  EXPECT_EQ(received.summary, "妈妈的书📚");
  EXPECT_EQ(received.body, "待取件 取件码 12-3-4567 · 2024-05-02 09:00:00  " + waiting);
  WatchStore store(watchList_, WatchAccess::Read);
  const auto history = store.History("YT764306505052");
  ASSERT_TRUE(history.has_value());
  EXPECT_EQ(history->size(), 2u) << "the check stored what it found";
}

TEST_F(StayResidentTest, TheSwitchAppliesWithoutARestartAndAVanishedTrayBringsTheWindowBack) {
  MakeResident();
  EXPECT_FALSE(resident_->Resident());
  bool residentAfterSwitch = false;
  bool hidden = false;
  bool back = false;
  RunMainWindow([&](QPointer<QWidget>& window) {
    // The settings dialog saved the switch; the window comes to the front.
    UseTraySwitch(true);
    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other, 120000));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 120000));
    residentAfterSwitch = resident_->Resident();
    window->close();
    QTest::qWait(0);
    hidden = window && !window->isVisible();
    if (!window) return;
    // The panel with the tray goes away.
    trayAvailable_ = false;
    back = WaitUntil([&] { return window && window->isVisible(); });
    // No tray: closing now ends the run.
    if (window) window->close();
  });
  EXPECT_TRUE(residentAfterSwitch);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(back);
  EXPECT_FALSE(resident_->Resident());
}

}  // namespace
