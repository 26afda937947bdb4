#pragma once
// The watch-list window: the watched parcels in a table (name, number,
// courier by its Chinese name, state as a word with a coloured mark, pickup
// code, latest entry, last check, the last failure's reason), those still on
// their way first and the delivered ones greyed below them, and under it the
// selected parcel's whole history (parcel_history_pane.h). An empty list
// shows, in the table's place, how to add a parcel.
//
// 添加… adds a parcel (number, name, courier, phone digits); each row's
// context menu renames it, sets its courier or phone digits, queries it
// alone at once, copies its number or removes it after a question, and
// 清除已签收 removes the delivered parcels after a question. Names are also
// edited in place (F2, or a click on the selected name) and Delete removes
// the selected parcel. A double click hands the number to the main window's
// query; "立即检查" checks the due parcels. Checks and single queries run on
// a worker thread (watch_check_job.h), one at a time, and the line beside
// the buttons says what came of them.
//
// Every change goes through the watch store (watch_list_change.h); a file
// that cannot be used is said in the window's words. One dialog or question
// of the program at a time: none opens while another is open or a menu is.
//
// The table follows the file: it is read again when the file or its
// write-ahead log changes (another process's `watch check`, say) and
// whenever the window becomes active. It opens the file for each read or
// change and keeps no connection, so it never holds a lock another process
// waits for.

#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "watch/watch_check.h"

class ParcelHistoryPane;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class WatchCheckJob;
struct WatchCheckOutcome;

struct WatchWindowSetup {
  std::string databasePath;
  // Makes the query a check asks each parcel with. Called on the window
  // thread; the query it returns runs on a worker and must not touch the window.
  std::function<ParcelQuery()> makeQuery;
  Politeness politeness = Politeness::BuiltInService;
  // Puts the number (UTF-8) into the main window and runs its query.
  std::function<void(const std::string& number)> queryInMainWindow;
};

class WatchWindow : public QWidget {
 public:
  enum Column { NameColumn, NumberColumn, CompanyColumn, StateColumn, PickupColumn, LatestColumn,
                CheckedColumn, FailureColumn, ColumnCount };

  explicit WatchWindow(WatchWindowSetup setup, QWidget* parent = nullptr);
  ~WatchWindow() override;

  // Reads the file again and fills the table, keeping the selection.
  void Reload();
  // True while a check or a single parcel's query runs.
  bool Checking() const { return checking_; }
  // The number a row shows (UTF-8).
  std::string NumberAt(int row) const;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // watch_window.cpp: the table, the file, the checks.
  void Fill(std::vector<ParcelSummary> parcels);
  void FollowFile();
  void ShowSelected();
  void StartCheck(std::optional<std::string> onlyNumber);
  void ShowCheck(const WatchCheckOutcome& outcome);
  void ShowStatus(const QString& text);
  // "名称（单号）", or the number alone.
  QString Shown(const std::string& number) const;
  const ParcelSummary* Summary(const std::string& number) const;

  // watch_window_actions.cpp: what the user changes.
  void ShowRowMenu(const QPoint& position);
  void AddParcel();
  void Rename(QTableWidgetItem* item);
  void SetCourier(const std::string& number);
  void SetPhone(const std::string& number);
  void CopyNumber(const std::string& number);
  void Remove(const std::string& number);
  void ClearDelivered();
  // Stores a change, which answers why it refused itself or nothing; false
  // (and the status line says why) when it was not stored.
  bool Change(const QString& what, const std::function<QString(WatchStore&)>& change);
  // The parcel as the list holds it now; nothing (and the status line says
  // why) when it cannot be read or has gone from the list meanwhile.
  std::optional<DueParcel> ReadListed(const std::string& number);
  bool MayAsk() const;
  // Shows a dialog of ours modal to the program; whether it was accepted.
  bool Ask(QDialog* dialog);

  WatchWindowSetup setup_;
  QStackedWidget* pages_;
  QSplitter* splitter_;
  QTableWidget* table_;
  ParcelHistoryPane* history_;
  QLabel* emptyHint_;
  QPushButton* addButton_;
  QPushButton* checkButton_;
  QPushButton* clearButton_;
  QLabel* status_;
  QFileSystemWatcher* fileWatcher_;
  QTimer* reloadSoon_;
  std::shared_ptr<WatchCheckJob> job_;
  std::vector<ParcelSummary> rows_;  // as the table shows them
  std::set<std::string> fresh_;  // numbers the last check found new entries for
  std::optional<std::string> querying_;  // the parcel asked alone, while it is
  bool checking_ = false;
  bool filling_ = false;
  bool asking_ = false;
};
