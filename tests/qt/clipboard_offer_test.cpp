// The clipboard's tracking number offered as the main window comes to the
// front: which texts offer one, once per text, nothing sent until a click,
// 查询 running the main window's own query and 加入关注 adding to a real
// watch list. The tracking service is a stand-in on 127.0.0.1.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

#include "qt_window_fixture.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "watch/watch_store.h"
#include "window/control_names.h"
#include "window/qt/clipboard_offer.h"
#include "window/qt/watch_list_access.h"
#include "window/window_switches.h"

namespace {

class ClipboardOfferTest : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    settings_.UseService(service_.BaseUrl());
    settings_.UseWatchList(watchList_);
    UseClipboardSwitch(true);
    WatchWindowSetup setup;
    setup.databasePath = watchList_;
    access_ = std::make_unique<WatchListAccess>(runtime_, std::move(setup));
    offer_ = std::make_unique<ClipboardOffer>(
        runtime_, [this](const QString& number) { access_->AddNumber(number); });
  }
  void TearDown() override {
    offer_.reset();
    access_.reset();
    delete other_.data();
    QtWindowTest::TearDown();
  }
  void UseClipboardSwitch(bool on) {
    WindowSwitches switches;
    switches.offerClipboardNumber = on;
    ASSERT_EQ(Window_WriteSwitches(switchesFile_, switches).problem, PrivateWriteProblem::None);
    settings_.UseSettingsFiles(directory_.File("sources.toml"), switchesFile_);
  }
  // The user goes to another window and comes back to the main one.
  void ComeBackToTheMainWindow() {
    if (!other_) {
      other_ = new QWidget();
      other_->resize(100, 100);
    }
    other_->show();
    other_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other_, 120000));
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_, 120000));
    ASSERT_TRUE(Settle());
  }
  bool Offered() const { return offer_->Notice() && offer_->Notice()->isVisible(); }
  QString OfferedNumber() const { return Offered() ? offer_->Notice()->Number() : QString(); }

  TemporaryDirectory directory_;
  std::string watchList_ = directory_.File("data/watch.sqlite3");
  std::string switchesFile_ = directory_.File("window.toml");
  TrackingService service_;
  std::unique_ptr<WatchListAccess> access_;
  std::unique_ptr<ClipboardOffer> offer_;
  QPointer<QWidget> other_;
};

TEST_F(ClipboardOfferTest, ARecognisedNumberIsOfferedAndNothingIsSent) {
  struct Row {
    const char* name;
    const char* clipboard;
    const char* inTheBox;
    const char* offered;  // empty: nothing is offered
  };
  const Row rows[] = {
      {"a number on its own", "YT764306505052", "", "YT764306505052"},
      {"spaced, lower case, full width", " sf 1234 5678 9012 ", "", "SF123456789012"},
      {"full-width letters", "ＪＴ１２３４５６７８９０１２", "", "JT123456789012"},
      {"in a station's message",
       "【妈妈驿站】取货码5-5-9-13，您有包裹YT764306505053已到苍山下坡圆通快递", "",
       "YT764306505053"},
      {"ordinary words", "明天下午三点开会", "", ""},
      {"a phone number", "13812345678", "", ""},
      {"a pickup code", "5-5-9-13", "", ""},
      {"the number already in the box", "YT764306505054", "YT764306505054", ""},
      {"the same, typed in lower case", "YT764306505055", " yt764306505055", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (offer_->Notice()) offer_->Notice()->Dismiss();
    Find<QLineEdit>(NumberBox)->setText(U(row.inTheBox));
    QApplication::clipboard()->setText(U(row.clipboard));
    ComeBackToTheMainWindow();
    EXPECT_EQ(OfferedNumber(), U(row.offered));
  }
  EXPECT_TRUE(service_.Requests().empty()) << "nothing is sent before a click";
  EXPECT_FALSE(std::filesystem::exists(watchList_)) << "nor added";
}

TEST_F(ClipboardOfferTest, AClipboardTextIsOfferedOnceAndTheOfferGoesAtTheNextQuery) {
  QApplication::clipboard()->setText(U("YT764306505052"));
  ComeBackToTheMainWindow();
  ASSERT_EQ(OfferedNumber(), U("YT764306505052"));
  offer_->Notice()->Dismiss();
  ComeBackToTheMainWindow();
  EXPECT_FALSE(Offered()) << "the same text, already offered";

  QApplication::clipboard()->setText(U("复制的是 YT764306505099 吗"));
  ComeBackToTheMainWindow();
  ASSERT_EQ(OfferedNumber(), U("YT764306505099"));
  Find<QLineEdit>(NumberBox)->setText(U("YT1"));
  QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Offered()) << "a query takes the notice away";
  EXPECT_EQ(Find<QLineEdit>(NumberBox)->text(), U("YT1"));

  // After about ten seconds it goes by itself.
  offer_->Notice()->SetLifetime(50);
  QApplication::clipboard()->setText(U("YT764306505098"));
  ComeBackToTheMainWindow();
  ASSERT_TRUE(Offered());
  EXPECT_TRUE(WaitUntil([this] { return !Offered(); }));
}

TEST_F(ClipboardOfferTest, QueryFromTheNoticeRunsTheMainWindowsQuery) {
  service_.ServeEntries({{"2016-09-22 08:05:03", "", TrackingService::JsonEscape("【上海市】快件已签收"), ""}});
  QApplication::clipboard()->setText(U("您的包裹 YT764306505052 已发出"));
  ComeBackToTheMainWindow();
  ASSERT_TRUE(Offered());
  ASSERT_TRUE(service_.Requests().empty());

  QTest::mouseClick(offer_->Notice()->QueryChoice(), Qt::LeftButton);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Offered());
  EXPECT_EQ(Find<QLineEdit>(NumberBox)->text(), U("YT764306505052"));
  const std::vector<RecordedRequest> requests = service_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(TrackingService::QueryValue(requests[1].target, "postid"), "YT764306505052");
  EXPECT_TRUE(ReportText().contains(U("【上海市】快件已签收")));
}

TEST_F(ClipboardOfferTest, AddingFromTheNoticePutsTheNumberOnTheWatchList) {
  QApplication::clipboard()->setText(U("SF1234567890123"));
  ComeBackToTheMainWindow();
  ASSERT_TRUE(Offered());
  MessageBoxAnswerer answerer(QMessageBox::Ok);
  QTest::mouseClick(offer_->Notice()->WatchChoice(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !answerer.SeenBoxes().empty(); }));
  EXPECT_EQ(answerer.SeenBoxes()[0].text, U("已加入关注列表：SF1234567890123"));
  EXPECT_FALSE(Offered());
  WatchStore store(watchList_, WatchAccess::Read);
  const std::vector<ParcelSummary> parcels = store.List();
  ASSERT_EQ(parcels.size(), 1u);
  EXPECT_EQ(parcels[0].number, "SF1234567890123");
  EXPECT_TRUE(service_.Requests().empty()) << "adding asks no service";
}

TEST_F(ClipboardOfferTest, WithTheSwitchOffNothingIsOffered) {
  UseClipboardSwitch(false);
  QApplication::clipboard()->setText(U("YT764306505052"));
  ComeBackToTheMainWindow();
  EXPECT_FALSE(Offered());
  // Switched on in the settings, it applies at the next return to the window.
  UseClipboardSwitch(true);
  ComeBackToTheMainWindow();
  EXPECT_EQ(OfferedNumber(), U("YT764306505052"));
}

}  // namespace
