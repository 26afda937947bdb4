#pragma once
// The 托盘 switch (window/window_switches.h): while it is on and the desktop
// has a tray, Parcora shows an icon there, closing the main window only
// hides it, and the watch list is checked in the background, as
// `parcora-query watch check --notify` checks it (the same floors and waits
// after failures, on a worker thread), each parcel with new entries told in
// a desktop notification. The icon's menu: 打开主窗口, 打开关注列表, 立即检查, 退出.
//
// Without a tray, or with the switch off, nothing changes: closing the main
// window ends the program. The switch is read again whenever the main window
// comes to the front and when it is closed, so a change saved in the
// settings dialog applies at once. Should the tray go away while the window
// is hidden, the window comes back: the program never lives on unseen.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "watch/watch_check.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QtRuntime;
class RecordWindow;
class WatchCheckJob;
struct WatchCheckOutcome;

struct StayResidentSetup {
  std::string databasePath;
  // Makes the query a check asks each parcel with (see WatchWindowSetup).
  std::function<ParcelQuery()> makeQuery;
  Politeness politeness = Politeness::BuiltInService;
  // Opens the list window, or raises it.
  std::function<void()> openList;
  // Whether the desktop shows a tray; empty: Qt's own answer.
  std::function<bool()> trayAvailable;
  // The first background check after the program starts, and the wait from
  // the end of one to the next. Each asks only the parcels that are due, so
  // checking often sends nothing more.
  std::chrono::milliseconds firstCheck = std::chrono::minutes(2);
  std::chrono::milliseconds betweenChecks = std::chrono::minutes(5);
  // While the window is hidden, how often the tray is looked for.
  std::chrono::milliseconds trayLookout = std::chrono::seconds(3);
};

class StayResident : public QObject {
 public:
  // Hooks into every main window the runtime builds from now on and into
  // the one that is open, if any.
  StayResident(QtRuntime& runtime, StayResidentSetup setup);
  ~StayResident() override;

  // True while the switch is on and the desktop has a tray.
  bool Resident() const { return resident_; }
  // The icon's menu; nullptr while not resident.
  QMenu* Menu() const { return menu_.get(); }
  bool Checking() const { return job_ != nullptr; }

  void ShowMainWindow();
  void CheckNow();
  // Ends the program as closing the main window does without the switch.
  void Quit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Attach(RecordWindow* window);
  // Reads the switch and the tray again and becomes resident or not.
  void Refresh();
  void BecomeResident();
  enum class Disposal { Now, Later };
  void StopBeingResident(Disposal disposal);
  void Checked(const WatchCheckOutcome& outcome);
  void LookForTray();

  QtRuntime& runtime_;
  StayResidentSetup setup_;
  // As QWidget: it is compared while the window is being destroyed, when it
  // is no longer a RecordWindow.
  QPointer<QWidget> main_;
  int hook_ = 0;
  bool resident_ = false;
  bool quitting_ = false;
  bool quitOnLastWindowClosed_ = true;  // as it was before becoming resident
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QMenu> retiredMenu_;
  QAction* checkAction_ = nullptr;
  QSystemTrayIcon* icon_ = nullptr;
  QTimer nextCheck_;
  QTimer lookout_;
  std::shared_ptr<WatchCheckJob> job_;
};
