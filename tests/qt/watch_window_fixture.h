#pragma once
// The list window tests' common ground: a watch list in a fresh directory,
// the list's access hooked into the main window, a check's query the test
// holds at a gate (or one the test makes), and helpers to read the table
// and pick from the number box's menu.

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "qt_window_fixture.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "watch/watch_store.h"
#include "window/qt/watch_check_job.h"
#include "window/qt/watch_list_access.h"

// A query the test holds at a gate, so it can look at the window while a
// check is under way.
class GatedQuery {
 public:
  ParcelQuery Query() {
    return [this](const WatchedParcel& parcel) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++arrived_;
      opened_.wait(lock, [this] { return open_; });
      ParcelQueryResult result;
      result.company = "yuantong";
      result.entries = {{"2016-09-22 08:00:00", "【上海市】派件中"},
                        {"2016-09-21 20:00:00", "【杭州市】已发出"}};
      if (parcel.number == "SF2") result.delivered = true;
      return result;
    };
  }
  int Arrived() {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrived_;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  int arrived_ = 0;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  std::atomic<int> paints{0};

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class WatchWindowTest : public QtWindowTest {
 protected:
  void SetUp() override {
    TestApplication();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(directory_.File("config")));
    path_ = directory_.File("data/watch.sqlite3");
    WatchWindowSetup setup;
    setup.databasePath = path_;
    setup.makeQuery = [this] { return makeQuery_ ? makeQuery_() : gate_.Query(); };
    setup.politeness = Politeness::CustomService;
    access_ = std::make_unique<WatchListAccess>(runtime_, std::move(setup));
    QtWindowTest::SetUp();
    settings_.UseService(service_.BaseUrl());
  }
  void TearDown() override {
    gate_.Open();
    EXPECT_TRUE(WaitUntil([] { return !WatchCheckJob::AnyRunning(); }));
    WatchCheckJob::JoinAll();
    access_.reset();
    QtWindowTest::TearDown();
  }

  // Adds parcels straight to the file, as `parcora-query watch add` would.
  void Add(const std::string& number, const char* name) {
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    WatchStore store(path_, WatchAccess::Write);
    ParcelChanges changes;
    changes.name = name;
    store.AddOrUpdate(number, changes, 0);
  }
  std::vector<ParcelSummary> Stored() {
    WatchStore store(path_, WatchAccess::Read);
    return store.List();
  }
  QTableWidget* Table() { return access_->ListWindow()->findChild<QTableWidget*>(U("watchTable")); }
  QString Cell(int row, int column) {
    QTableWidgetItem* item = Table()->item(row, column);
    return item ? item->text() : QString();
  }
  // Opens the number box's context menu and picks an entry by its text.
  void PickFromNumberBoxMenu(const QString& entry) {
    auto* box = Find<QLineEdit>("编辑框_ID");
    QTimer::singleShot(0, [entry] {
      ASSERT_TRUE(
          WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      const QList<QAction*> actions = menu->actions();
      ASSERT_GE(actions.size(), 3);
      EXPECT_EQ(actions.back()->text(), U("关注列表…"))
          << "the two entries come after the standard ones";
      EXPECT_EQ(actions[actions.size() - 2]->text(), U("加入关注列表"));
      for (QAction* action : actions) {
        if (action->text() == entry) {
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      }
      ADD_FAILURE() << "no entry " << entry.toStdString();
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &event);
  }

  // Opens a row's context menu and picks an entry by its text; false when
  // the menu has no such entry or it is greyed (the menu then just closes).
  bool PickFromRowMenu(int row, const QString& entry) {
    QTableWidget* table = Table();
    const QPoint at = table->visualItemRect(table->item(row, WatchWindow::NumberColumn)).center();
    auto picked = std::make_shared<bool>(false);
    QTimer::singleShot(0, [entry, picked] {
      ASSERT_TRUE(
          WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      for (QAction* action : menu->actions()) {
        if (action->text() == entry && action->isEnabled()) {
          *picked = true;
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    return *picked;
  }

  TemporaryDirectory directory_;
  std::string path_;
  GatedQuery gate_;
  // When set, what the list's checks ask with instead of the gate.
  std::function<ParcelQuery()> makeQuery_;
  TrackingService service_;
  std::unique_ptr<WatchListAccess> access_;
};
