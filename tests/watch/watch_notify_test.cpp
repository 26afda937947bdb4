// watch check --notify: one notification per parcel with new entries, sent
// to a stand-in notification service on a private session bus; without a bus
// or a service, one line on standard error and the check goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "notify/desktop_notifier.h"
#include "support/notification_stand_in.h"
#include "support/private_session_bus.h"
#include "watch/watch_store.h"
#include "watch_test_support.h"

namespace {

// SetUp adds three parcels and serves two entries for YT1, one for ZT2 and none for JD3. A check
// therefore finds news for exactly two parcels.
class WatchNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Watch({"add", "YT1", "--name", "妈妈的书📚"});
    Watch({"add", "ZT2"});
    Watch({"add", "JD3"});
    service.Serve("YT1", {{"2024-05-01 12:00:00", "【杭州市】已发出📦䶮"}, {"2024-05-01 08:00:00", "已揽收"}});
    service.Serve("ZT2", {{"2024-05-02 10:00:00", "<b>派件</b> & 签收"}});
    service.Serve("JD3", {});
  }
  ChildResult Watch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, "--db=" + db);
    return RunWatch(arguments);
  }
  // The bus address reaches the child only through its environment, so each check can be pointed
  // at a different bus.
  ChildResult CheckWithBus(const std::string& address) {
    return RunWatch({"check", "--notify", "--db", db, "--service", service.BaseUrl()},
                    {"DBUS_SESSION_BUS_ADDRESS=" + address});
  }

  TemporaryDirectory directory;
  std::string db = directory.File("watch.sqlite3");
  ParcelServiceStandIn service;
};

TEST_F(WatchNotifyTest, OneNotificationPerParcelWithNewEntriesShowsItsNewestEntry) {
  PrivateSessionBus bus;
  NotificationStandIn notifications(bus.Address());
  ChildResult check = CheckWithBus(bus.Address());
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  EXPECT_EQ(check.err, "");
  // Three lines on standard output, as the no-bus cases also expect, whether or not any
  // notification got through.
  EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 3) << check.out;

  auto received = notifications.Received();
  // JD3 had no entries, so it gets no notification.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].applicationName, "Parcora");
  EXPECT_EQ(received[0].summary, "妈妈的书📚") << "every character, code page 936 or not";
  // The body is the newest entry's time, two spaces, then its text.
  EXPECT_EQ(received[0].body, "2024-05-01 12:00:00  【杭州市】已发出📦䶮");
  EXPECT_EQ(received[1].summary, "ZT2");
  // This service shows the body as plain text, so it gets it as it is.
  EXPECT_EQ(received[1].body, "2024-05-02 10:00:00  <b>派件</b> & 签收");

  // Nothing new, nothing shown.
  EXPECT_EQ(CheckWithBus(bus.Address()).exitStatus, 0);
  // The second check serves the same entries, so nothing is new and no third notification arrives.
  EXPECT_EQ(notifications.Received().size(), 2u);
}

// A parcel that waits at a station or locker says so first, with the newest
// known code: the one the trace gives, or one the user attached.
TEST_F(WatchNotifyTest, AParcelWaitingForPickupSaysSoWithItsCodeWhenKnown) {
  const std::string givesCode = "【上海市】快件已到达菜鸟驿站，请凭取件码 12-3-4567 取件";
  const std::string mentionsCode = "您的快件已暂存至XX驿站，请凭取货码及时领取";
  const std::string locker = "快件已存放至XX丰巢【自提柜】，请及时取件。";
  service.Serve("YT1", {{"2024-05-02 09:00:00", givesCode}});
  service.Serve("ZT2", {{"2024-05-02 10:00:00", mentionsCode}});
  service.Serve("JD3", {{"2024-05-02 11:00:00", locker}});
  // ZT2's text mentions a code without giving one, so the code attached here is the one expected
  // to appear. The store closes before the check starts.
  WatchStore(db, WatchAccess::Write).AttachPickupCode("ZT2", "8-8-8888");

  PrivateSessionBus bus;
  NotificationStandIn notifications(bus.Address());
  ChildResult check = CheckWithBus(bus.Address());
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  auto received = notifications.Received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].body, "待取件 取件码 12-3-4567 · 2024-05-02 09:00:00  " + givesCode);
  EXPECT_EQ(received[1].body, "待取件 取件码 8-8-8888 · 2024-05-02 10:00:00  " + mentionsCode);
  // With no known code, the prefix is shown without a code part.
  EXPECT_EQ(received[2].body, "待取件 · 2024-05-02 11:00:00  " + locker);
}

TEST_F(WatchNotifyTest, AServiceThatReadsMarkupGetsTheBodyEscaped) {
  PrivateSessionBus bus;
  // This service declares that it reads markup in the body, so the three markup characters must
  // arrive as entities.
  NotificationStandIn notifications(bus.Address(), NotificationStandIn::Markup::BodyMarkup);
  EXPECT_EQ(CheckWithBus(bus.Address()).exitStatus, 0);
  auto received = notifications.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].body, "2024-05-02 10:00:00  &lt;b&gt;派件&lt;/b&gt; &amp; 签收");
}

TEST_F(WatchNotifyTest, WithoutABusOrAServiceOneLineSaysSoAndTheCheckGoesOn) {
  PrivateSessionBus emptyBus;  // a bus on which nobody shows notifications
  struct Row {
    const char* name;
    std::string address;
    const char* saying;
  };
  // The first address points to a socket path that does not exist. The second reaches a live bus
  // on which nothing shows notifications.
  const Row rows[] = {
      {"no bus", "unix:path=" + directory.File("no-bus-here"), "cannot reach the session bus"},
      {"no notification service", emptyBus.Address(), "no notification service answered"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(db);
    // SetUp runs again on a fresh list, so every row has the same two parcels with news.
    SetUp();
    ChildResult check = CheckWithBus(row.address);
    EXPECT_EQ(check.exitStatus, 0);
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 3) << check.out;
    EXPECT_TRUE(check.err.starts_with("parcora-query: no desktop notification: ")) << check.err;
    // Only one line, even though two parcels had news: the notifier gives up after the first
    // failure.
    EXPECT_EQ(std::count(check.err.begin(), check.err.end(), '\n'), 1) << check.err;
    EXPECT_NE(check.err.find(row.saying), std::string::npos) << check.err;
  }
}

TEST(NotifyText, ControlCharactersShowAsSpacesAndMalformedUtf8AsReplacements) {
  struct Row {
    const char* name;
    std::string text;
    std::string shown;
  };
  // \r\n becomes two spaces. ESC, DEL and the C1 control U+009B each become one space. A lone \xff
  // and the truncated \xe4\xb8 each become one U+FFFD.
  const Row rows[] = {
      {"plain", "【上海市】已签收📦䶮", "【上海市】已签收📦䶮"},
      {"line breaks and tab", "a\r\nb\tc", "a  b c"},
      {"escape, DEL and a C1 control", "\x1b[2Jx\x7fy\xc2\x9bz", " [2Jx y z"},
      {"malformed UTF-8", "ok\xff\xe4\xb8", "ok\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Notify_PlainText(row.text), row.shown);
  }
}

// Asked and never answered: the check waits once, for the notifier's time-out,
// says so in one line and asks the service nothing more.
TEST_F(WatchNotifyTest, AServiceThatNeverAnswersIsGivenUpOnOnceForTheWholeCheck) {
  PrivateSessionBus bus;
  // This service receives the call but never replies.
  NotificationStandIn hung(bus.Address(), NotificationStandIn::Markup::Plain,
                           NotificationStandIn::Answers::Never);
  ChildResult check = CheckWithBus(bus.Address());
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 3) << check.out;
  // The single line names the 3 s time-out and says that no more notifications follow.
  EXPECT_EQ(check.err,
            "parcora-query: no desktop notification: the notification service did not answer "
            "within 3 s; no more notifications are shown\n");
  EXPECT_EQ(hung.Calls(), 1) << "two parcels had news; the second was asked about again";
}

// The notifier itself remembers: a later notification fails at once.
TEST(DesktopNotifierTest, AfterOneUnansweredCallNoMoreAreMade) {
  PrivateSessionBus bus;
  NotificationStandIn hung(bus.Address(), NotificationStandIn::Markup::Plain,
                           NotificationStandIn::Answers::Never);
  // The notifier is pointed at the private bus through the environment. The old value, or its
  // absence, is put back afterwards.
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = before ? before : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  DesktopNotifier notifier;
  std::string first, second;
  EXPECT_FALSE(notifier.Show("YT1", "one", first));
  EXPECT_FALSE(notifier.Show("YT2", "two", second));
  if (before) {
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  EXPECT_NE(first.find("did not answer"), std::string::npos) << first;
  // The second Show fails with the same message as the first, without a new call, as Calls()
  // confirms.
  EXPECT_EQ(second, first);
  EXPECT_EQ(hung.Calls(), 1);
}

TEST(NotifyMarkup, TheThreeMarkupCharactersBecomeEntities) {
  // Only <, > and & change. The & inside "&amp;" is escaped again, while quotes and apostrophes
  // stay as they are.
  EXPECT_EQ(Notify_EscapeMarkup("<a href=\"x\">&amp;</a>'"), "&lt;a href=\"x\"&gt;&amp;amp;&lt;/a&gt;'");
  EXPECT_EQ(Notify_EscapeMarkup("纯文本"), "纯文本");
}

}  // namespace
