// The watch list from the window: the number box's menu entries, the list
// window's table, renaming, removing, the double click, "立即检查" on a
// worker thread, and a file changed by another process. A real SQLite file
// in a fresh directory; the tracking service is a stand-in on 127.0.0.1.

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "watch_window_fixture.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "text/code_page.h"
#include "watch/watch_store.h"
#include "window/control_names.h"
#include "window/qt/watch_check_job.h"
#include "window/qt/watch_list_access.h"

namespace {

// Each of the three picks builds on the file the pick before left. The first adds YT100, the
// second meets it as a duplicate, and the third, with an empty box, must add nothing. Each block's
// answerer clicks Ok and counts only the message box of its own pick.
TEST_F(WatchWindowTest, TheNumberBoxMenuAddsTheTypedNumberAndSaysSo) {
  // Blanks on both sides, so the stored number shows whether the add trims them.
  Find<QLineEdit>("编辑框_ID")->setText(U("  YT100 "));
  {
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    PickFromNumberBoxMenu(U("加入关注列表"));
    ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
    EXPECT_EQ(answerer.SeenBoxes()[0].text, U("已加入关注列表：YT100"));
  }
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Stored()[0].number, "YT100") << "blanks around the number are not part of it";

  {
    // The same text again: the file already holds YT100, so this pick must report the duplicate
    // instead of storing a second row.
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    PickFromNumberBoxMenu(U("加入关注列表"));
    ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
    EXPECT_EQ(answerer.SeenBoxes()[0].text, U("关注列表里已有这个单号：YT100"));
  }
  // An empty box is the last case; after it Stored() must still hold the single YT100 row.
  Find<QLineEdit>("编辑框_ID")->setText(QString());
  {
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    PickFromNumberBoxMenu(U("加入关注列表"));
    ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
    EXPECT_EQ(answerer.SeenBoxes()[0].text, U("单号为空，没有加入关注列表。"));
  }
  EXPECT_EQ(Stored().size(), 1u) << "an empty number adds nothing";
  // The menu work must leave the main window's size alone. The expected client size is the
  // record's outer 621 by 371, less a frame width on each side, and less the caption as well for
  // the height.
  EXPECT_EQ(mainWindow_->size(), QSize(621 - 2 * FrameWidth, 371 - 2 * FrameWidth - CaptionHeight)) << "the main window keeps its record's size";
}

TEST_F(WatchWindowTest, TheMenuAndCtrlLOpenOneListWindow) {
  Add("YT1", "书");
  // The main window is activated and awaited (up to 120 seconds) before Ctrl+L is sent, so both
  // presses go to an active window.
  auto ctrlL = [this] {
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_, 120000));
    QTest::keyClick(mainWindow_, Qt::Key_L, Qt::ControlModifier);
  };
  ctrlL();
  // Passes only once access_ reports a list window and that window is shown.
  ASSERT_TRUE(WaitUntil([this] { return access_->ListWindow() && access_->ListWindow()->isVisible(); }));
  WatchWindow* first = access_->ListWindow();
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(Cell(0, WatchWindow::NumberColumn), U("YT1"));
  // With the window already open, the menu entry must hand back the same WatchWindow, not build a
  // second one.
  PickFromNumberBoxMenu(U("关注列表…"));
  EXPECT_EQ(access_->ListWindow(), first) << "one instance";

  // The size set here is what the next open must restore. Closing must also clear access_'s
  // pointer, which the wait below depends on.
  first->resize(700, 280);
  first->close();
  ASSERT_TRUE(WaitUntil([this] { return access_->ListWindow() == nullptr; }));
  // After the close this opens a fresh window, which must still take the remembered 700 by 280.
  ctrlL();
  ASSERT_NE(access_->ListWindow(), nullptr);
  EXPECT_EQ(access_->ListWindow()->size(), QSize(700, 280)) << "the size is remembered";
}

TEST_F(WatchWindowTest, RowsShowEachParcelWithTheDeliveredOnesGreyAndLast) {
  Add("SF2", "鞋📚");
  Add("YT1", "书");
  Add("ZT3", "");
  {
    WatchStore store(path_, WatchAccess::Write);
    // The test relies on DueParcels listing the three in adding order: due[0] is SF2, which
    // becomes delivered, and due[2] is ZT3, which gets the failure.
    const auto due = store.DueParcels(1000, Politeness::CustomService);
    ASSERT_EQ(due.size(), 3u);
    ParcelQueryResult delivered;
    // State 3 with the code "shunfeng": the row must show the company's Chinese name and the state
    // as a word, not the raw values.
    delivered.delivered = true;
    delivered.state = 3;
    delivered.company = "shunfeng";
    delivered.entries = {{"2016-09-22 08:05:03", "已签收📦䶮"}};
    store.Record(due[0].id, delivered, 1000);
    ParcelQueryResult failed;
    // A PhoneRequired failure that carries the service's own message; the failure column must show
    // the window's words first and this message after them.
    failed.failure = QueryFailure{.kind = FailureKind::PhoneRequired,
                                  .serviceMessage = "快递公司参数异常：验证码错误"};
    store.Record(due[2].id, failed, 1000);
  }
  // Undelivered rows come first, in adding order (YT1, then ZT3), and the delivered SF2 comes
  // last.
  access_->OpenList();
  QTableWidget* table = Table();
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(Cell(0, WatchWindow::NumberColumn), U("YT1"));
  EXPECT_EQ(Cell(1, WatchWindow::NumberColumn), U("ZT3"));
  EXPECT_EQ(Cell(2, WatchWindow::NumberColumn), U("SF2")) << "delivered last";
  EXPECT_EQ(Cell(0, WatchWindow::CheckedColumn), U("未检查"));
  EXPECT_EQ(Cell(1, WatchWindow::FailureColumn),
            U("需要手机尾号：快递公司要求手机号后四位（快递公司参数异常：验证码错误）"))
      << "the window's words, then the service's own";
  EXPECT_EQ(Cell(2, WatchWindow::NameColumn), U("鞋📚"));
  EXPECT_EQ(Cell(2, WatchWindow::CompanyColumn), U("顺丰速运")) << "by its Chinese name";
  EXPECT_EQ(Cell(2, WatchWindow::StateColumn), U("签收"));
  // The emoji and the rare Han character fall outside code page 936, yet the table must keep them.
  EXPECT_EQ(Cell(2, WatchWindow::LatestColumn), U("2016-09-22 08:05:03  已签收📦䶮"))
      << "every character, code page 936 or not";
  EXPECT_TRUE(Cell(2, WatchWindow::FailureColumn).isEmpty());
  EXPECT_FALSE(Cell(2, WatchWindow::CheckedColumn).isEmpty());
  // Delivered rows are drawn grey (128, 128, 128), and the undelivered first row must not be.
  EXPECT_EQ(table->item(2, 0)->foreground().color(), QColor(128, 128, 128));
  EXPECT_NE(table->item(0, 0)->foreground().color(), QColor(128, 128, 128));
}

// One parcel per failure kind, numbered by the kind's name, so SCOPED_TRACE shows which kind a bad
// row belongs to.
TEST_F(WatchWindowTest, EveryKindOfFailureReadsInChineseAndNamesNoOption) {
  std::vector<std::string> numbers;
  for (FailureKind kind : AllFailureKinds) {
    numbers.push_back(std::string(Failure_KindName(kind)));
    Add(numbers.back(), "");
  }
  {
    WatchStore store(path_, WatchAccess::Write);
    const auto due = store.DueParcels(1000, Politeness::CustomService);
    ASSERT_EQ(due.size(), std::size(AllFailureKinds));
    for (size_t k = 0; k < due.size(); ++k) {
      ParcelQueryResult failed;
      // The failure has a kind but no service message, so the column holds only the window's own
      // words for that kind.
      failed.failure = QueryFailure{.kind = AllFailureKinds[k]};
      store.Record(due[k].id, failed, 1000);
    }
  }
  access_->OpenList();
  std::set<QString> reasons;
  for (int row = 0; row < Table()->rowCount(); ++row) {
    const QString reason = Cell(row, WatchWindow::FailureColumn);
    SCOPED_TRACE(Cell(row, WatchWindow::NumberColumn).toStdString() + ": " + reason.toStdString());
    // At least one Han character means the reason reads in Chinese. The check below then requires
    // that no "--" option text appears.
    EXPECT_TRUE(std::any_of(reason.begin(), reason.end(),
                            [](QChar c) { return c.script() == QChar::Script_Han; }));
    EXPECT_FALSE(reason.contains(U("--")));
    reasons.insert(reason);
  }
  // The set removes duplicates, so its size equals the number of kinds only if no two kinds share
  // the same words.
  EXPECT_EQ(reasons.size(), std::size(AllFailureKinds)) << "each kind its own words";
}

// Four states of the file at path_, each made from nothing. The status must tell them apart, and
// Reload must leave the file's bytes exactly as they were.
TEST_F(WatchWindowTest, AMissingAForeignANewerAndADamagedFileAreToldApart) {
  const std::filesystem::path path(path_);
  // Reads the whole file as raw bytes; a missing file gives an empty string.
  auto readBytes = [&path] {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  struct Row {
    const char* name;
    std::function<void()> make;
    const char* saying;
    const char* why;  // what the refusal says the file is, in Chinese
  };
  const Row rows[] = {
      {"no file yet", [] {}, "还没有文件", ""},
      {"another program's file", [&path] { std::ofstream(path) << "my parcels:\nYT1\n"; },
       "无法使用这个关注列表文件，没有改动它", "不是关注列表（不是 SQLite 数据库）"},
      {"a newer version's",
       [this, &path] {
         // A real watch file first, then its user_version is set to 7. The window must then report
         // the file as written by a newer version, naming version 7.
         Add("YT1", "");
         SqlDatabase(path, SqlDatabase::Mode::ReadWrite).Execute("PRAGMA user_version = 7");
       },
       "无法使用这个关注列表文件，没有改动它", "由较新版本的 Parcora 写入（文件版本 7"},
      {"damaged",
       [this, &path] {
         // Two hundred rows, then the file is cut to half its size, so the database is truncated
         // part way through.
         for (int k = 0; k < 200; ++k) Add("YT" + std::to_string(k), "名称");
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
       },
       "无法使用这个关注列表文件，没有改动它", "已损坏（"},
  };
  // One list window serves every case; each case calls Reload on it instead of reopening it.
  WatchWindow* list = access_->OpenList();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Removing the file and recreating its folder gives each case a clean start; the first case
    // then leaves no file at all.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path.parent_path());
    row.make();
    // For the missing file this is empty, so Reload must not create the file either.
    const std::string before = readBytes();
    list->Reload();
    const QString status = list->findChild<QLabel*>(U("checkStatus"))->text();
    EXPECT_TRUE(status.contains(U(row.saying)) && status.contains(U(row.why)))
        << status.toStdString();
    EXPECT_EQ(readBytes(), before) << "left exactly as it was";
  }
}

TEST_F(WatchWindowTest, NamesAreEditedInPlaceAndDeleteAsksFirst) {
  Add("YT1", "书");
  Add("YT2", "");
  access_->OpenList();
  QTableWidget* table = Table();
  table->setFocus();
  // Row 1 is YT2, whose name starts empty; F2 opens the in-place editor on that cell.
  table->setCurrentCell(1, WatchWindow::NameColumn);
  QTest::keyClick(table, Qt::Key_F2);
  ASSERT_TRUE(WaitUntil([table] { return table->viewport()->findChild<QLineEdit*>() != nullptr; }));
  QLineEdit* editor = table->viewport()->findChild<QLineEdit*>();
  editor->selectAll();
  editor->insert(U("台灯"));  // typed through an input method: QTest types ASCII only
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([this] { return Cell(1, WatchWindow::NameColumn) == U("台灯"); }));
  // Stored() lists YT1 before YT2 here, so index 1 is the renamed parcel.
  EXPECT_EQ(Stored()[1].name, "台灯");

  table->setFocus();
  table->setCurrentCell(0, WatchWindow::NumberColumn);
  {
    // Answering No must keep the row. The box must be a question that names the parcel as name and
    // number, "书（YT1）".
    MessageBoxAnswerer answerer(QMessageBox::No);
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
    EXPECT_TRUE(answerer.SeenBoxes()[0].question);
    EXPECT_TRUE(answerer.SeenBoxes()[0].text.contains(U("书（YT1）")));
  }
  EXPECT_EQ(Stored().size(), 2u) << "No keeps it";
  {
    // The same Delete with Yes removes YT1 from both the file and the table.
    MessageBoxAnswerer answerer(QMessageBox::Yes);
    table->setFocus();  // the message box took it
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(answerer.SeenBoxes().size(), 1u);
  }
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Stored()[0].number, "YT2");
  EXPECT_EQ(table->rowCount(), 1);
}

TEST_F(WatchWindowTest, ADoubleClickRunsTheMainWindowsQueryForTheNumber) {
  // The service answers every query with this one entry; the report must show it after the double
  // click.
  service_.ServeEntries({{"2016-09-22 08:05:03", "", TrackingService::JsonEscape("【上海市】快件已签收"), ""}});
  Add("YT777", "");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(access_->OpenList(), 120000));
  QTableWidget* table = Table();
  const QRect cell = table->visualItemRect(table->item(0, WatchWindow::StateColumn));
  // QTest's double click is the second click of a pair: the first comes as a press.
  QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(Settle());
  // The double click copies the row's number into the main window's number box.
  EXPECT_EQ(Find<QLineEdit>("编辑框_ID")->text(), U("YT777"));
  const auto requests = service_.Requests();
  // The query makes exactly two requests, and the second one is the one carrying postid YT777.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(TrackingService::QueryValue(requests[1].target, "postid"), "YT777");
  EXPECT_TRUE(ReportText().contains(U("【上海市】快件已签收")));
  // This framing text shows the double click went through the same path as a press of the query
  // button.
  EXPECT_TRUE(ReportText().contains(U("如果方式一无法获取运单详情请使用方式二"))) << "a button query's frame";
  // The query button is enabled again once that query has finished.
  EXPECT_TRUE(Find<QPushButton>("按钮_查询")->isEnabled());
}

TEST_F(WatchWindowTest, CheckNowRunsOffTheWindowThreadAndShowsWhatIsNew) {
  Add("YT1", "书");
  Add("SF2", "");
  WatchWindow* list = access_->OpenList();
  auto* button = list->findChild<QPushButton*>(U("checkNowButton"));
  PaintCounter counter;
  // The counter shows whether the window still gets paint events while the worker thread is
  // blocked at the gate.
  list->installEventFilter(&counter);
  QTest::mouseClick(button, Qt::LeftButton);
  // One arrival means the worker is inside the first parcel's query, held there until Open().
  ASSERT_TRUE(WaitUntil([this] { return gate_.Arrived() == 1; }));
  EXPECT_FALSE(button->isEnabled()) << "disabled while the check runs";
  EXPECT_TRUE(list->Checking());
  const int paintsBefore = counter.paints;
  // update() asks for a paint; a paint arrives only if the window thread is free while the check
  // waits.
  list->update();
  EXPECT_TRUE(WaitUntil([&] { return counter.paints > paintsBefore; })) << "the window keeps painting";
  // Had this click started a second check, Arrived() would later exceed 2.
  QTest::mouseClick(button, Qt::LeftButton);  // a disabled button starts nothing

  gate_.Open();
  ASSERT_TRUE(WaitUntil([list] { return !list->Checking(); }));
  EXPECT_TRUE(button->isEnabled());
  // Two parcels, one query each, so the ignored click added nothing.
  EXPECT_EQ(gate_.Arrived(), 2);
  const QString status = list->findChild<QLabel*>(U("checkStatus"))->text();
  // YT1 shows as its name "书", while SF2 has no name and so shows as its number. The gate gives
  // each of them two entries, and both are new.
  EXPECT_TRUE(status.contains(U("书：2 条新记录，最新 2016-09-22 08:00:00  【上海市】派件中"))) << status.toStdString();
  EXPECT_TRUE(status.contains(U("SF2：2 条新记录"))) << status.toStdString();
  EXPECT_EQ(Cell(0, WatchWindow::LatestColumn), U("2016-09-22 08:00:00  【上海市】派件中"));
  EXPECT_TRUE(Table()->item(0, 0)->font().bold()) << "rows with new entries stand out";
  // The gate reports SF2 as delivered, so after the check it moves to the last row.
  EXPECT_EQ(Cell(1, WatchWindow::NumberColumn), U("SF2")) << "delivered now, so last";
}

TEST_F(WatchWindowTest, ClosingTheWindowDuringACheckEndsCleanly) {
  Add("YT1", "书");
  WatchWindow* list = access_->OpenList();
  QTest::mouseClick(list->findChild<QPushButton*>(U("checkNowButton")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([this] { return gate_.Arrived() == 1; }));
  // The close happens while the worker is blocked in YT1's query, so the job outlives the window.
  list->close();
  ASSERT_TRUE(WaitUntil([this] { return access_->ListWindow() == nullptr; }));
  gate_.Open();
  ASSERT_TRUE(WaitUntil([] { return !WatchCheckJob::AnyRunning(); }));
  QTest::qWait(50);  // the finished job's answer, posted to a window that is gone, goes nowhere
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  // With the window gone the job still records its answer, so the newest entry is the gate's
  // newest line.
  ASSERT_TRUE(stored[0].latest.has_value()) << "the check finished on its own";
  EXPECT_EQ(stored[0].latest->context, "【上海市】派件中");
}

TEST_F(WatchWindowTest, AChangeByAnotherProcessShowsUpWithoutRestarting) {
  Add("YT1", "书");
  WatchWindow* list = access_->OpenList();
  ASSERT_EQ(Table()->rowCount(), 1);
  // The command-line program adds YT9, named "灯", to the same file while the window stays open.
  QProcess other;
  other.start(QString::fromUtf8(PARCORA_QUERY_PROGRAM),
              {U("watch"), U("add"), U("YT9"), U("--name"), U("灯"), U("--db"), QString::fromStdString(path_)});
  ASSERT_TRUE(other.waitForFinished(120000));
  ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
  // Nothing here calls Reload; the table must notice the other process's change on its own.
  EXPECT_TRUE(WaitUntil([this] { return Table()->rowCount() == 2; }));
  EXPECT_EQ(Cell(1, WatchWindow::NameColumn), U("灯"));
  (void)list;
}

}  // namespace
