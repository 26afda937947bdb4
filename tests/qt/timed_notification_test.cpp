// The timed query's desktop notification through QtDBus: received by a
// stand-in notification service on a private session bus, and nothing
// shown and nothing failing without a bus.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "qt_window_fixture.h"
#include "support/notification_stand_in.h"
#include "support/private_session_bus.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "window/control_names.h"
#include "window/timed_query_notice.h"

namespace {

class TimedNotificationTest : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    settings_.UseWatchList(directory_.File("watch.sqlite3"));
    Window_ForgetTimedRuns();
    settings_.UseService(service_.BaseUrl());
    Find<QLineEdit>("编辑框_ID")->setText(U("YT1"));
  }
  // One tick of 时钟2, through the handler the program binds to it.
  void Tick() {
    auto handler = Ui_FindHandler(MainWindowName, TimedQueryTimer, UiEvent::Tick);
    ASSERT_NE(handler, nullptr);
    QTimer::singleShot(0, handler);
    ASSERT_TRUE(Settle());
  }
  void TwoRunsWithANewEntry() {
    service_.ServeEntries({{"2016-09-21 20:00:00", "", "A", ""}});
    Tick();
    service_.ServeEntries({{"2016-09-22 08:00:00", "", TrackingService::JsonEscape("【上海市】<b>派件</b>📦䶮"), ""},
                           {"2016-09-21 20:00:00", "", "A", ""}});
    Tick();
  }

  TemporaryDirectory directory_;
  TrackingService service_;
};

TEST_F(TimedNotificationTest, ANewEntryReachesTheNotificationServiceOnce) {
  PrivateSessionBus bus;
  ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus.Address());
  NotificationStandIn standIn(bus.Address(), NotificationStandIn::Markup::BodyMarkup);
  // The runtime reaches the bus with its first notification, so it finds
  // the bus of this moment.
  const QString reportBefore = ReportText();
  TwoRunsWithANewEntry();
  ASSERT_TRUE(WaitUntil([&] { return standIn.Received().size() == 1; }));
  const ReceivedNotification received = standIn.Received()[0];
  EXPECT_EQ(received.summary, "YT1");
  EXPECT_EQ(received.body, "2016-09-22 08:00:00  【上海市】&lt;b&gt;派件&lt;/b&gt;📦䶮")
      << "the newest entry whole, its markup escaped where the service reads markup";
  EXPECT_EQ(received.applicationName, "Parcora");
  Tick();
  QTest::qWait(200);
  EXPECT_EQ(standIn.Received().size(), 1u) << "nothing new, nothing sent";
  EXPECT_TRUE(ReportText().startsWith(reportBefore)) << "the report is appended to";
  EXPECT_TRUE(ReportText().contains(U("【上海市】<b>派件</b>??")))
      << "the report shows what code page 936 holds, as ever";
  EXPECT_EQ(ReportText().count(U("查询开始")), reportBefore.count(U("查询开始")) + 3);
}

TEST_F(TimedNotificationTest, WithoutAnyBusNothingIsShownAndNothingFails) {
  ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + directory_.File("no-bus"));
  const QString reportBefore = ReportText();
  TwoRunsWithANewEntry();
  QTest::qWait(200);
  EXPECT_EQ(ReportText().count(U("查询开始")), reportBefore.count(U("查询开始")) + 2);
  EXPECT_TRUE(ReportText().contains(U("派件")));
  EXPECT_FALSE(runtime_.Busy());
}

}  // namespace
