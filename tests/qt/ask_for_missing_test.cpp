// A query the user started that lacked phone digits or a courier asks for
// them, remembers the answer for the number and runs again by itself
// through 按钮_查询; Cancel changes nothing; a timed query never asks, and
// nothing is asked while another window of the program is modal.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "qt_window_fixture.h"
#include "support/tracking_service.h"
#include "window/control_names.h"
#include "window/number_memory.h"
#include "window/qt/query_assistance.h"
#include "window/qt/query_notice.h"
#include "window/qt/tick_timer.h"

namespace {

const char* const ErrorText =
    "数据查询异常：单号不存在或者已经过期，请检查单号是否填写错误或者登陆Morvy网获取最新版本。";
const char* const Number = "SF1234567890123";
const char* const TraceTail = "&id=1&valicode=&temp=0.8770382014516336";

QPushButton* OkButton(QDialog* dialog) {
  return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Detection names no courier, and only shunfeng has the trace.
void NameNoCourier(TrackingService& service) {
  service.ServeOnlyCompany("shunfeng");
  service.ServeDetectionBody(std::string("{\"comCode\":\"\",\"num\":\"") + Number +
                             "\",\"auto\":[]}");
}

class AskForMissingTest : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    settings_.UseService(service_.BaseUrl());
    service_.ServeCompany("shunfeng");
    service_.ServeEntries({{"2016-09-22 08:05:03", "", TrackingService::JsonEscape("已签收"), ""}});
    assistance_ = std::make_unique<QueryAssistance>(runtime_);
    Find<QLineEdit>(NumberBox)->setText(U(Number));
  }
  void TearDown() override {
    assistance_.reset();
    QtWindowTest::TearDown();
  }
  void ClickQuery() {
    QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);
    ASSERT_TRUE(Settle());
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : service_.Requests()) targets.push_back(request.target);
    return targets;
  }
  bool Reported() const { return ReportText().contains(U("已签收")); }

  TrackingService service_;
  std::unique_ptr<QueryAssistance> assistance_;
};

}  // namespace

TEST_F(AskForMissingTest, ThePhoneDialogTakesFourDigitsAndTheQueryRunsAgainWithThem) {
  service_.RequirePhone("1234");
  bool greyedUntilFour = false;
  QString typed;
  DialogHandler handler([&](QDialog* dialog) {
    auto* digits = dialog->findChild<QLineEdit*>(QStringLiteral("phoneDigits"));
    digits->selectAll();
    // A full-width digit and a letter are refused, and so is a fifth digit.
    TypeText(digits, U("1２a2"));
    greyedUntilFour = !OkButton(dialog)->isEnabled();
    QTest::keyClicks(digits, QStringLiteral("345"));
    typed = digits->text();
    QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
  });
  ClickQuery();

  ASSERT_TRUE(WaitUntil([this] { return Reported(); }));
  EXPECT_EQ(handler.Seen(), QStringList{QStringLiteral("phoneDigitsDialog")});
  EXPECT_TRUE(greyedUntilFour);
  EXPECT_EQ(typed, QStringLiteral("1234"));
  const std::vector<std::string> targets = Targets();
  ASSERT_EQ(targets.size(), 4u) << "detection and trace, then both again";
  EXPECT_EQ(targets[3],
            std::string("/query?type=shunfeng&postid=") + Number + TraceTail + "&phone=1234");
  EXPECT_FALSE(assistance_->Notice()->isVisible());

  // The digits are remembered for the number: the next query sends them unasked.
  ClickQuery();
  EXPECT_EQ(handler.Seen().size(), 1);
  EXPECT_TRUE(Targets().back().ends_with("&phone=1234"));
}

TEST_F(AskForMissingTest, TheCourierChooserNamesTheCourierAndTheQueryRunsAgainWithIt) {
  NameNoCourier(service_);
  QString firstOffered;
  DialogHandler handler([&](QDialog* dialog) {
    auto* filter = dialog->findChild<QLineEdit*>(QStringLiteral("courierFilter"));
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("courierList"));
    TypeText(filter, U("顺丰"));
    firstOffered = list->currentItem() ? list->currentItem()->text() : QString();
    QTest::keyClick(filter, Qt::Key_Return);
  });
  ClickQuery();

  ASSERT_TRUE(WaitUntil([this] { return Reported(); }));
  EXPECT_EQ(handler.Seen(), QStringList{QStringLiteral("courierChooser")});
  EXPECT_EQ(firstOffered, U("顺丰速运  shunfeng"));
  const std::vector<std::string> targets = Targets();
  ASSERT_EQ(targets.size(), 3u) << "a named courier needs no detection";
  EXPECT_EQ(targets[1], std::string("/query?type=&postid=") + Number + TraceTail);
  EXPECT_EQ(targets[2], std::string("/query?type=shunfeng&postid=") + Number + TraceTail);
  EXPECT_EQ(Window_RememberedNumber(Number).company, "shunfeng");
}

TEST_F(AskForMissingTest, TheNumberBoxMenuOpensTheChooserAndItCanGoBackToDetection) {
  Window_RememberCompany(Number, "yuantong");
  DialogHandler handler([&](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("courierList"));
    EXPECT_EQ(list->currentItem()->text(), U("自动识别（不再指定快递公司）"));
    QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
  });
  assistance_->ChooseCourier();

  ASSERT_TRUE(WaitUntil([this] { return Reported(); }));
  EXPECT_EQ(Window_RememberedNumber(Number).company, std::nullopt);
  ASSERT_EQ(Targets().size(), 2u);
  EXPECT_TRUE(Targets()[0].starts_with("/autonumber/autoComNum?text=")) << "detection again";
}

TEST_F(AskForMissingTest, CancelLeavesEverythingAsItWas) {
  struct Row {
    const char* name;
    std::function<void(TrackingService&)> serve;
    const char* dialog;
  };
  const Row rows[] = {
      {"phone digits", [](TrackingService& s) { s.RequirePhone("1234"); }, "phoneDigitsDialog"},
      {"courier", NameNoCourier, "courierChooser"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TrackingService service;
    row.serve(service);
    settings_.UseService(service.BaseUrl());
    DialogHandler cancel([](QDialog* dialog) {
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                        Qt::LeftButton);
    });
    ClickQuery();
    ASSERT_TRUE(Settle());

    EXPECT_EQ(cancel.Seen(), QStringList{U(row.dialog)});
    EXPECT_EQ(service.Requests().size(), 2u) << "no query after Cancel";
    EXPECT_EQ(ReportText(), U(ErrorText));
    EXPECT_TRUE(assistance_->Notice()->isVisible());
    const RememberedNumber remembered = Window_RememberedNumber(Number);
    EXPECT_EQ(remembered.phone, "");
    EXPECT_EQ(remembered.company, std::nullopt);
  }
}

TEST_F(AskForMissingTest, ATimedQueryShowsTheNoticeAndAsksNothing) {
  service_.RequirePhone("1234");
  DialogHandler handler;
  Find<QLineEdit>(IntervalBox)->setText(QStringLiteral("30"));
  QTest::mouseClick(Find<QCheckBox>(TimedSwitch), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([this] { return service_.Requests().size() >= 4; }));
  QTest::mouseClick(Find<QCheckBox>(TimedSwitch), Qt::LeftButton);
  ASSERT_TRUE(Settle());

  EXPECT_TRUE(handler.Seen().isEmpty());
  EXPECT_EQ(assistance_->Notice()->FullText(), U("需要手机尾号：快递公司要求手机号后四位（快递公司"
                                                 "参数异常：验证码错误）；点“查询”后可填写"));
  EXPECT_TRUE(ReportText().endsWith(U(ErrorText) + U(ErrorText)));
}

TEST_F(AskForMissingTest, NothingIsAskedWhileAnotherWindowOfOursIsModal) {
  GatedTrackingService gated([](const RecordedRequest& request) {
    const std::string body = request.target.starts_with("/autonumber/")
                                 ? TrackingService::DetectionReply(Number, "shunfeng")
                                 : TrackingService::PhoneRequiredReply();
    return LoopbackServer::Response(200, body);
  });
  settings_.UseService(gated.BaseUrl());
  DialogHandler handler;
  // The about button is clicked while the query waits: the click is held and
  // opens the about window once the query has ended, before any question.
  QTimer::singleShot(0, [&] {
    if (!WaitUntil([&] { return gated.Arrived() == 1; })) return;
    QTest::mouseClick(mainWindow_->windowHandle(), Qt::LeftButton, {},
                      Find<QPushButton>(AboutButton)->geometry().center());
    gated.Open();
  });
  bool aboutOpened = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    RecordWindow* about = runtime_.OpenWindow(AboutWindowName);
    if (!about || aboutOpened) return;
    aboutOpened = true;
    // Closed once everything posted before it opened has been handled.
    QTimer::singleShot(0, about, [about] { about->close(); });
  });
  closer.start(5);
  QTest::mouseClick(Find<QPushButton>(QueryButton), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return aboutOpened && !runtime_.OpenWindow(AboutWindowName); }));
  ASSERT_TRUE(Settle());

  EXPECT_TRUE(handler.Seen().isEmpty());
  EXPECT_EQ(gated.Requests().size(), 2u);
  EXPECT_TRUE(assistance_->Notice()->FullText().startsWith(U("需要手机尾号")));
}
