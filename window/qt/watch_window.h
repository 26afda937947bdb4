#pragma once
// The watch-list window: the watched parcels in a table (name, number,
// company, state, latest entry, last check, the last failure's reason),
// those still on their way first and the delivered ones greyed below them.
// Names are edited in place (F2, or a click on the selected name); Delete
// removes the selected parcel after a question; a double click hands the
// number to the main window's query; "立即检查" checks the due parcels on a
// worker thread and says what was new. The table follows the file: it is
// read again when the file or its write-ahead log changes (another process's
// `watch check`, say) and whenever the window becomes active.
//
// It opens the file for each read or change and keeps no connection, so it
// never holds a lock another process waits for.

#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "watch/watch_check.h"

class QFileSystemWatcher;
class QLabel;
class QPushButton;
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
  enum Column { NameColumn, NumberColumn, CompanyColumn, StateColumn, LatestColumn,
                CheckedColumn, FailureColumn, ColumnCount };

  explicit WatchWindow(WatchWindowSetup setup, QWidget* parent = nullptr);
  ~WatchWindow() override;

  // Reads the file again and fills the table, keeping the selection.
  void Reload();
  bool Checking() const { return checking_; }
  // The number a row shows (UTF-8).
  std::string NumberAt(int row) const;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Fill(std::vector<ParcelSummary> parcels);
  void FollowFile();
  void StartCheck();
  void ShowCheck(const WatchCheckOutcome& outcome);
  void RemoveSelected();
  void Rename(QTableWidgetItem* item);
  void ShowStatus(const QString& text);

  WatchWindowSetup setup_;
  QTableWidget* table_;
  QPushButton* checkButton_;
  QLabel* status_;
  QFileSystemWatcher* fileWatcher_;
  QTimer* reloadSoon_;
  std::shared_ptr<WatchCheckJob> job_;
  std::set<std::string> fresh_;  // numbers the last check found new entries for
  bool checking_ = false;
  bool filling_ = false;
};
