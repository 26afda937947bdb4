// The list window as a tracker: couriers by their Chinese names, states as
// words with a coloured mark, the pickup code's column, the detail pane's
// history, adding a parcel, each row's menu, clearing the delivered ones,
// one parcel's query at once, and the hint an empty list shows. A real
// SQLite file in a fresh directory; the tracking service is a stand-in on
// 127.0.0.1.

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <fstream>

#include "watch/watch_parcel_query.h"
#include "watch_window_fixture.h"
#include "window/parcel_words.h"
#include "window/qt/courier_combo.h"
#include "window/qt/parcel_state_mark.h"
#include "window/window_settings.h"

namespace {

// A fixed check time in epoch seconds, so first-seen times can be predicted exactly.
constexpr int64_t FirstCheck = 1'700'000'000;

// Formats in the local time zone with the pattern the history pane's first-seen column is expected
// to use.
QString LocalTime(int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(U("yyyy-MM-dd hh:mm:ss"));
}

class WatchTrackerTest : public WatchWindowTest {
 protected:
  // Stores one check's answer for a parcel, as a check would.
  void Record(const std::string& number, const ParcelQueryResult& result, int64_t at = FirstCheck) {
    WatchStore store(path_, WatchAccess::Write);
    const std::optional<DueParcel> parcel = store.Find(number);
    ASSERT_TRUE(parcel) << number;
    store.Record(parcel->id, result, at);
  }
  // Returns nullopt once the number is gone, so tests can check removals.
  std::optional<WatchedParcel> StoredParcel(const std::string& number) {
    WatchStore store(path_, WatchAccess::Read);
    const std::optional<DueParcel> parcel = store.Find(number);
    return parcel ? std::optional<WatchedParcel>(parcel->parcel) : std::nullopt;
  }
  // Rows are found by number because delivery and sorting decide their order. When none matches it
  // records a failure and returns 0, so the test keeps going.
  int RowOf(const std::string& number) {
    for (int row = 0; row < Table()->rowCount(); ++row) {
      if (access_->ListWindow()->NumberAt(row) == number) return row;
    }
    ADD_FAILURE() << "no row for " << number;
    return 0;
  }
  // Waits until the window is exposed, as the context menus and dialogs below need a shown window.
  WatchWindow* OpenShown() {
    WatchWindow* list = access_->OpenList();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list, 120000));
    return list;
  }
  QString Status() { return access_->ListWindow()->findChild<QLabel*>(U("checkStatus"))->text(); }
};

// Delivered is true only for state 3; for example, Answer("yunda", 3) is a delivered parcel. By
// default there is one newest entry.
ParcelQueryResult Answer(const char* company, std::optional<int> state,
                         std::vector<ParcelTraceEntry> newestFirst = {
                             {"2016-09-22 08:00:00", "运输中"}}) {
  ParcelQueryResult result;
  result.company = company;
  result.state = state;
  result.delivered = state == 3;
  result.entries = std::move(newestFirst);
  return result;
}

TEST_F(WatchTrackerTest, CouriersReadInChineseAndStatesAsWordsWithTheirMark) {
  struct Case {
    const char* name;
    const char* number;
    const char* namedCourier;
    std::optional<ParcelQueryResult> answer;
    const char* courier;
    const char* state;
    ParcelTone tone;
    const char* pickupCode;
  };
  // ZT5 has state 5, the same as XX3, but awaitingPickup makes its word "待取件" instead of "派件", and
  // its pickup code gets its own column.
  ParcelQueryResult waiting =
      Answer("zhongtong", 5, {{"2016-09-22 09:00:00", "【妈妈驿站】请凭取件码5-5-9-13取件"}});
  waiting.awaitingPickup = true;
  waiting.pickupCode = "5-5-9-13";
  const Case cases[] = {
      {"named, never checked", "SF1", "shunfeng", std::nullopt, "顺丰速运", "", ParcelTone::Unknown,
       ""},
      {"learnt at a check", "YT2", "", Answer("yuantong", 0), "圆通速递", "在途",
       ParcelTone::Moving, ""},
      {"a code the directory lacks", "XX3", "", Answer("acmeexpress", 5), "acmeexpress", "派件",
       ParcelTone::Near, ""},
      {"none known", "NN4", "", std::nullopt, "自动识别", "", ParcelTone::Unknown, ""},
      {"waiting at a station", "ZT5", "", waiting, "中通快递", "待取件", ParcelTone::Near,
       "5-5-9-13"},
      {"a problem", "JD7", "", Answer("jd", 2), "京东物流", "疑难", ParcelTone::Trouble, ""},
      {"signed for", "YD6", "", Answer("yunda", 3), "韵达快递", "签收", ParcelTone::Delivered, ""},
  };
  for (const Case& c : cases) {
    Add(c.number, "");
    // Only a named courier gets an update: the second field sets the courier code, and the two
    // nullopt fields leave name and phone alone.
    if (*c.namedCourier) {
      WatchStore store(path_, WatchAccess::Write);
      store.AddOrUpdate(c.number, {std::nullopt, std::string(c.namedCourier), std::nullopt}, 0);
    }
    if (c.answer) Record(c.number, *c.answer);
  }
  access_->OpenList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = RowOf(c.number);
    EXPECT_EQ(Cell(row, WatchWindow::CompanyColumn), U(c.courier));
    EXPECT_EQ(Cell(row, WatchWindow::StateColumn), U(c.state));
    EXPECT_EQ(Cell(row, WatchWindow::PickupColumn), U(c.pickupCode));
    // An Unknown tone must have no icon. Any other tone must colour the centre pixel of a 12 by 12
    // pixmap with Qt_ParcelToneColor for that tone.
    const QIcon mark = Table()->item(row, WatchWindow::StateColumn)->icon();
    if (c.tone == ParcelTone::Unknown) {
      EXPECT_TRUE(mark.isNull());
    } else {
      ASSERT_FALSE(mark.isNull());
      const QImage dot = mark.pixmap(12, 12).toImage();
      EXPECT_EQ(dot.pixelColor(dot.width() / 2, dot.height() / 2), Qt_ParcelToneColor(c.tone));
    }
  }
  // The set keeps one entry per distinct RGB value, so four entries mean the four tones never
  // share a colour.
  std::set<QRgb> colours;
  for (ParcelTone tone :
       {ParcelTone::Moving, ParcelTone::Near, ParcelTone::Delivered, ParcelTone::Trouble}) {
    colours.insert(Qt_ParcelToneColor(tone).rgb());
  }
  EXPECT_EQ(colours.size(), 4u) << "each tone its own colour";
}

TEST_F(WatchTrackerTest, TheDetailPaneShowsTheWholeHistoryNewestFirstWithWhenEachWasFirstSeen) {
  Add("YT1", "书");
  {
    WatchStore store(path_, WatchAccess::Write);
    // Only the third field, the phone digits, is set; name and courier stay as they were.
    store.AddOrUpdate("YT1", {std::nullopt, std::nullopt, std::string("1234")}, 0);
  }
  Add("SF2", "鞋");
  Add("ZT3", "");
  // The first check, at FirstCheck, stores two entries; the next check adds a third an hour later.
  Record("YT1", Answer("yuantong", 0,
                       {{"2016-09-21 20:00:00", "【杭州市】已发出"},
                        {"2016-09-21 08:00:00", "【杭州市】已揽收"}}));
  // An hour later a check brings one more; the two it had are not new.
  Record("YT1",
         Answer("yuantong", 5,
                {{"2016-09-22 08:00:00", "【上海市】派件中📦"},
                 {"2016-09-21 20:00:00", "【杭州市】已发出"},
                 {"2016-09-21 08:00:00", "【杭州市】已揽收"}}),
         FirstCheck + 3600);
  Record("SF2", Answer("shunfeng", 0, {{"2016-09-20 10:00:00", "顺丰已收件"}}));
  OpenShown();
  auto* splitter = access_->ListWindow()->findChild<QSplitter*>(U("watchSplitter"));
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->orientation(), Qt::Vertical) << "the pane sits under the table";
  auto* history = access_->ListWindow()->findChild<QTableWidget*>(U("historyTable"));
  auto* heading = access_->ListWindow()->findChild<QLabel*>(U("historyHeading"));
  auto historyCell = [history](int row, int column) { return history->item(row, column)->text(); };

  // Making a row current is what fills the pane; nothing else is clicked.
  Table()->setCurrentCell(RowOf("YT1"), WatchWindow::NumberColumn);
  ASSERT_EQ(history->rowCount(), 3);
  EXPECT_EQ(historyCell(0, 1), U("【上海市】派件中📦"));
  EXPECT_EQ(historyCell(1, 1), U("【杭州市】已发出"));
  EXPECT_EQ(historyCell(2, 1), U("【杭州市】已揽收"));
  EXPECT_EQ(historyCell(0, 0), U("2016-09-22 08:00:00"));
  // Entries already stored keep their first-seen time: only the newest shows FirstCheck + 3600,
  // and the older two show FirstCheck.
  EXPECT_EQ(historyCell(0, 2), LocalTime(FirstCheck + 3600));
  EXPECT_EQ(historyCell(1, 2), LocalTime(FirstCheck));
  EXPECT_EQ(historyCell(2, 2), LocalTime(FirstCheck));
  // The heading gathers name with number, the courier's Chinese name and the phone digits.
  EXPECT_TRUE(heading->text().contains(U("书（YT1）"))) << heading->text().toStdString();
  EXPECT_TRUE(heading->text().contains(U("圆通速递")));
  EXPECT_TRUE(heading->text().contains(U("手机尾号 1234")));

  Table()->setCurrentCell(RowOf("SF2"), WatchWindow::NameColumn);
  ASSERT_EQ(history->rowCount(), 1);
  EXPECT_EQ(historyCell(0, 1), U("顺丰已收件"));
  // ZT3 has no entries: the pane is empty and the heading says there are no records yet.
  Table()->setCurrentCell(RowOf("ZT3"), WatchWindow::NameColumn);
  EXPECT_EQ(history->rowCount(), 0);
  EXPECT_TRUE(heading->text().contains(U("还没有物流记录")));

  // A check by another program: the pane follows the file too.
  Table()->setCurrentCell(RowOf("SF2"), WatchWindow::NameColumn);
  Record("SF2",
         Answer("shunfeng", 0,
                {{"2016-09-21 10:00:00", "到达深圳"}, {"2016-09-20 10:00:00", "顺丰已收件"}}),
         FirstCheck + 60);
  // Record writes to the file behind the window's back, and Reload re-reads it; the current SF2
  // row's pane then shows both entries, newest first.
  access_->ListWindow()->Reload();
  ASSERT_EQ(history->rowCount(), 2);
  EXPECT_EQ(historyCell(0, 1), U("到达深圳"));
}

TEST_F(WatchTrackerTest, TheAddDialogStoresWhatWasTypedOrStaysOpenAndSaysWhy) {
  Add("YT1", "书");
  struct Case {
    const char* name;
    const char* number;
    const char* label;
    const char* courier;  // typed into the courier box; nullptr leaves 自动识别
    const char* phone;
    bool okEnabled;
    const char* problem;  // what the dialog says when it stays open; "" when it closes
    std::function<void()> before;
  };
  // Copied into the last case's lambda, which swaps in a file of another program's.
  const std::filesystem::path path(path_);
  const Case cases[] = {
      {"every field", "  YT9 ", "台灯", "顺丰", "1234", true, "", {}},
      {"courier detected, no digits", "YT8", "", nullptr, "", true, "", {}},
      {"a courier's code", "YT7", "", "yunda", "", true, "", {}},
      {"a courier nobody knows", "YT6", "", "不存在的快递", "", false, "不认识这家快递公司", {}},
      {"three digits", "YT5", "", nullptr, "123", false, "", {}},
      {"no number", "  ", "灯", nullptr, "", false, "", {}},
      {"already listed", "YT1", "", nullptr, "", true, "关注列表里已有这个单号：YT1", {}},
      {"another program's file", "YT4", "", nullptr, "", true, "无法使用这个关注列表文件",
       [&path] {
         std::filesystem::remove(path);
         std::ofstream(path) << "my parcels:\nYT1\n";
       }},
  };
  // One window serves every case, in order. YT9, YT8 and YT7 are stored first, so with YT1 later
  // checks expect four parcels.
  WatchWindow* list = OpenShown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the last case has a before step, which makes the file unreadable as a watch list.
    if (c.before) c.before();
    QString said;
    bool okWas = false;
    bool stayedOpen = false;
    // The handler works on the dialog while it is open: it fills the fields and clicks OK only
    // when that button is enabled.
    DialogHandler handler([&](QDialog* dialog) {
      dialog->findChild<QLineEdit*>(U("parcelNumber"))->setText(U(c.number));
      dialog->findChild<QLineEdit*>(U("parcelName"))->setText(U(c.label));
      if (c.courier) dialog->findChild<CourierCombo*>(U("courierCombo"))->setEditText(U(c.courier));
      dialog->findChild<QLineEdit*>(U("parcelPhone"))->setText(U(c.phone));
      QPushButton* ok = nullptr;
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == U("确定")) ok = button;
      }
      okWas = ok->isEnabled();
      if (okWas) ok->click();
      // Still visible after the click means the dialog refused the input.
      stayedOpen = dialog->isVisible();
      auto* problem = dialog->findChild<QLabel*>(U("dialogProblem"));
      if (problem->isVisible()) said = problem->text();
      if (stayedOpen) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>(U("parcelNumber"))->text(), U(c.number))
            << "what was typed is still there";
        // Rejecting closes a dialog that stayed open, so the add button's click can return.
        dialog->reject();
      }
    });
    QTest::mouseClick(list->findChild<QPushButton*>(U("addButton")), Qt::LeftButton);
    // Exactly one dialog opened per case, found by its object name.
    ASSERT_EQ(handler.Seen(), QStringList{U("addParcelDialog")});
    EXPECT_EQ(okWas, c.okEnabled);
    // The dialog must stay open when OK is disabled or a problem is expected; otherwise it must
    // close.
    EXPECT_EQ(stayedOpen, !c.okEnabled || *c.problem != '\0');
    EXPECT_TRUE(said.contains(U(c.problem))) << said.toStdString();
    // contains("") is always true, so for closing cases it is this check that proves no problem
    // was shown.
    if (!*c.problem && c.okEnabled) {
      EXPECT_TRUE(said.isEmpty());
    }
    if (std::string(c.name) == "every field") {
      const auto stored = StoredParcel("YT9");
      ASSERT_TRUE(stored) << "the blanks around the number are not part of it";
      EXPECT_EQ(stored->name, "台灯");
      // Typing the Chinese name "顺丰" stores the code "shunfeng".
      EXPECT_EQ(stored->company, "shunfeng");
      EXPECT_EQ(stored->phone, "1234");
      EXPECT_EQ(Cell(RowOf("YT9"), WatchWindow::CompanyColumn), U("顺丰速运"));
    } else if (std::string(c.name) == "courier detected, no digits") {
      const auto stored = StoredParcel("YT8");
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->company, "");
      EXPECT_EQ(stored->phone, "");
      EXPECT_EQ(Cell(RowOf("YT8"), WatchWindow::CompanyColumn), U("自动识别"));
    } else if (std::string(c.name) == "a courier's code") {
      ASSERT_TRUE(StoredParcel("YT7"));
      EXPECT_EQ(StoredParcel("YT7")->company, "yunda");
    } else if (std::string(c.name) != "another program's file") {
      // Every remaining case but the foreign file stores nothing, leaving YT1, YT9, YT8 and YT7.
      EXPECT_EQ(Stored().size(), 4u) << "nothing added";
    }
  }
}

TEST_F(WatchTrackerTest, EachRowsMenuRenamesSetsTheCourierAndDigitsCopiesAndRemoves) {
  Add("YT1", "书");
  Add("YT2", "");
  WatchWindow* list = OpenShown();

  // YT2's name is empty, so inserting into the editor gives exactly "台灯".
  ASSERT_TRUE(PickFromRowMenu(RowOf("YT2"), U("重命名")));
  ASSERT_TRUE(
      WaitUntil([this] { return Table()->viewport()->findChild<QLineEdit*>() != nullptr; }));
  QLineEdit* editor = Table()->viewport()->findChild<QLineEdit*>();
  editor->insert(U("台灯"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([this] { return StoredParcel("YT2")->name == "台灯"; }));

  // A courier of its own, then back to detecting it.
  const auto chooseCourier = [this](std::function<void(QDialog*)> choose) {
    DialogHandler handler(std::move(choose));
    EXPECT_TRUE(PickFromRowMenu(RowOf("YT1"), U("设置快递公司…")));
    EXPECT_EQ(handler.Seen(), QStringList{U("courierChooser")});
  };
  // Filtering by the Chinese name and accepting stores that courier's code.
  chooseCourier([](QDialog* dialog) {
    dialog->findChild<QLineEdit*>(U("courierFilter"))->setText(U("韵达"));
    dialog->accept();
  });
  EXPECT_EQ(StoredParcel("YT1")->company, "yunda");
  EXPECT_EQ(Cell(RowOf("YT1"), WatchWindow::CompanyColumn), U("韵达快递"));
  // Accepting with the list's current item, the detect entry, clears the stored code.
  chooseCourier([](QDialog* dialog) {
    auto* choices = dialog->findChild<QListWidget*>(U("courierList"));
    EXPECT_TRUE(choices->currentItem()->text().startsWith(U("自动识别")));
    dialog->accept();
  });
  EXPECT_EQ(StoredParcel("YT1")->company, "");
  EXPECT_EQ(Cell(RowOf("YT1"), WatchWindow::CompanyColumn), U("自动识别"));

  // Four digits, then none; two digits cannot be stored.
  for (const char* digits : {"5678", "56", ""}) {
    SCOPED_TRACE(digits);
    bool okWas = false;
    DialogHandler handler([&](QDialog* dialog) {
      dialog->findChild<QLineEdit*>(U("parcelPhone"))->setText(U(digits));
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == U("确定")) okWas = button->isEnabled();
      }
      if (okWas)
        dialog->accept();
      else
        dialog->reject();
    });
    ASSERT_TRUE(PickFromRowMenu(RowOf("YT1"), U("设置手机尾号…")));
    EXPECT_EQ(handler.Seen(), QStringList{U("parcelPhoneDialog")});
    EXPECT_EQ(okWas, std::string(digits).size() != 2);
    EXPECT_EQ(StoredParcel("YT1")->phone, std::string(digits) == "56" ? "5678" : digits);
  }

  ASSERT_TRUE(PickFromRowMenu(RowOf("YT2"), U("复制单号")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), U("YT2"));

  // No first, which keeps YT2, then Yes, which removes it; each pick raises one question naming
  // "台灯（YT2）".
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    MessageBoxAnswerer answerer(answer);
    ASSERT_TRUE(PickFromRowMenu(RowOf("YT2"), U("删除")));
    ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
    EXPECT_TRUE(answerer.SeenBoxes()[0].question);
    EXPECT_TRUE(answerer.SeenBoxes()[0].text.contains(U("台灯（YT2）")));
    EXPECT_EQ(StoredParcel("YT2").has_value(), answer == QMessageBox::No);
  }
  EXPECT_EQ(Table()->rowCount(), 1);
  (void)list;
}

TEST_F(WatchTrackerTest, ClearingTheDeliveredAsksFirstAndKeepsTheRest) {
  Add("YT1", "书");
  Add("SF2", "鞋");
  Add("YD3", "");
  WatchWindow* list = OpenShown();
  auto* clear = list->findChild<QPushButton*>(U("clearDeliveredButton"));
  // The button stays disabled until at least one parcel is delivered.
  EXPECT_FALSE(clear->isEnabled()) << "nothing delivered yet";
  Record("SF2", Answer("shunfeng", 3));
  Record("YD3", Answer("yunda", 3));
  // Record changes only the file; Reload re-reads it, which enables the button.
  list->Reload();
  ASSERT_TRUE(clear->isEnabled());

  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    MessageBoxAnswerer answerer(answer);
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
    EXPECT_TRUE(answerer.SeenBoxes()[0].question);
    EXPECT_TRUE(answerer.SeenBoxes()[0].text.contains(U("2 个已签收的包裹")))
        << answerer.SeenBoxes()[0].text.toStdString();
    // No keeps all three parcels; Yes leaves only the undelivered YT1.
    EXPECT_EQ(Stored().size(), answer == QMessageBox::No ? 3u : 1u);
  }
  EXPECT_EQ(Stored()[0].number, "YT1");
  EXPECT_EQ(Table()->rowCount(), 1);
  EXPECT_FALSE(clear->isEnabled());
  // Both the button and the status follow the removal: the button turns disabled and the status
  // reports the count.
  EXPECT_TRUE(Status().contains(U("已删除 2 个已签收的包裹"))) << Status().toStdString();
}

TEST_F(WatchTrackerTest, QueryNowAsksTheServiceForThatParcelAloneOffTheWindowThread) {
  GatedTrackingService service;
  settings_.UseService(service.BaseUrl());
  // When makeQuery_ is set, the fixture builds checks from it instead of the gate. This one
  // queries the GatedTrackingService through the window's settings.
  makeQuery_ = [] { return Watch_ParcelQuery(Window_Settings().query); };
  Add("YT1", "书");
  Add("YT2", "台灯");
  Add("YT3", "");
  WatchWindow* list = OpenShown();
  auto* checkNow = list->findChild<QPushButton*>(U("checkNowButton"));

  ASSERT_TRUE(PickFromRowMenu(RowOf("YT2"), U("立即查询")));
  // The first request is held at the service, so the query is still under way for the checks that
  // follow.
  ASSERT_TRUE(WaitUntil([&service] { return service.Arrived() >= 1; }));
  EXPECT_TRUE(list->Checking());
  EXPECT_FALSE(checkNow->isEnabled());
  EXPECT_TRUE(Status().contains(U("正在查询 台灯（YT2）"))) << Status().toStdString();
  // While a query runs, the row menu's entry is greyed, so PickFromRowMenu closes the menu and
  // returns false.
  EXPECT_FALSE(PickFromRowMenu(RowOf("YT1"), U("立即查询"))) << "one query at a time";
  Table()->setCurrentCell(RowOf("YT3"), WatchWindow::NameColumn);  // the window still answers

  service.Open();
  ASSERT_TRUE(WaitUntil([list] { return !list->Checking(); }));
  EXPECT_TRUE(checkNow->isEnabled());
  const auto requests = service.Requests();
  ASSERT_FALSE(requests.empty());
  // Every request names YT2 and neither of the other parcels.
  for (const RecordedRequest& request : requests) {
    EXPECT_NE(request.target.find("YT2"), std::string::npos) << request.target;
    EXPECT_EQ(request.target.find("YT1"), std::string::npos) << request.target;
    EXPECT_EQ(request.target.find("YT3"), std::string::npos) << request.target;
  }
  EXPECT_TRUE(Status().startsWith(U("台灯：1 条新记录"))) << Status().toStdString();
  EXPECT_FALSE(Cell(RowOf("YT2"), WatchWindow::LatestColumn).isEmpty());
  EXPECT_TRUE(Cell(RowOf("YT1"), WatchWindow::LatestColumn).isEmpty());
  // The courier learnt from the answer is shown by its Chinese name.
  EXPECT_EQ(Cell(RowOf("YT2"), WatchWindow::CompanyColumn), U("圆通速递"));
}

TEST_F(WatchTrackerTest, NoDialogOrQuestionOpensWhileAnotherIsOpen) {
  Add("YT1", "书");
  Record("YT1", Answer("yuantong", 3));
  WatchWindow* list = OpenShown();
  // With no function given, the handler only records any dialog that opens.
  DialogHandler dialogs;
  // Closes a second question, should one open, so a fault fails the test
  // instead of hanging it.
  int clearQuestions = 0;
  // Every 5 ms it rejects any visible box asking about delivered parcels, counting each one.
  QTimer closer;
  closer.callOnTimeout([&clearQuestions] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box && box->isVisible() && box->text().contains(U("已签收"))) {
        ++clearQuestions;
        box->reject();
      }
    }
  });
  closer.start(5);
  // While the question of a removal is open, whatever reaches the window
  // (a click made by a program, not the user's, which the question blocks)
  // opens nothing more.
  MessageBoxAnswerer answerer(QMessageBox::No, [list] {
    list->findChild<QPushButton*>(U("addButton"))->click();
    list->findChild<QPushButton*>(U("clearDeliveredButton"))->click();
  });
  Table()->setFocus();
  Table()->setCurrentCell(0, WatchWindow::NameColumn);
  QTest::keyClick(Table(), Qt::Key_Delete);
  // One box (the removal question), no dialog, no question about clearing, and No keeps the
  // parcel.
  EXPECT_EQ(answerer.SeenBoxes().size(), 1u);
  EXPECT_TRUE(dialogs.Seen().isEmpty());
  EXPECT_EQ(clearQuestions, 0);
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(WatchTrackerTest, AnEmptyListSaysHowToAddAParcel) {
  WatchWindow* list = OpenShown();
  auto* hint = list->findChild<QLabel*>(U("emptyHint"));
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains(U("添加…")));
  EXPECT_TRUE(hint->text().contains(U("加入关注列表")));
  // The hint replaces the table while the list is empty.
  EXPECT_FALSE(Table()->isVisible());

  // Only the number is filled in, so detecting the courier and leaving the phone empty are what
  // get stored.
  DialogHandler handler([](QDialog* dialog) {
    dialog->findChild<QLineEdit*>(U("parcelNumber"))->setText(U("YT1"));
    dialog->accept();
  });
  QTest::mouseClick(list->findChild<QPushButton*>(U("addButton")), Qt::LeftButton);
  // Once a parcel exists, the hint hides and the table shows the new row.
  EXPECT_FALSE(hint->isVisible());
  EXPECT_TRUE(Table()->isVisible());
  EXPECT_EQ(Cell(0, WatchWindow::NumberColumn), U("YT1"));
}

}  // namespace
