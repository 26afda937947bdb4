#include "window/qt/stay_resident.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <filesystem>

#include "watch/watch_notification.h"
#include "window/control_names.h"
#include "window/qt/dialog_parts.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/record_window.h"
#include "window/qt/watch_check_job.h"
#include "window/window_switches.h"

namespace {

// The installed icon where the desktop's theme has it; otherwise a parcel
// drawn here, so the tray never shows an empty place.
QIcon TrayIcon() {
  QPixmap parcel(32, 32);
  parcel.fill(Qt::transparent);
  QPainter painter(&parcel);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x7a, 0x4a, 0x1e), 2));
  painter.setBrush(QColor(0xd9, 0xa4, 0x65));
  painter.drawRoundedRect(QRectF(3, 6, 26, 22), 3, 3);
  painter.fillRect(QRectF(14, 6, 4, 22), QColor(0x7a, 0x4a, 0x1e));
  painter.end();
  return QIcon::fromTheme(QStringLiteral("parcora"), QIcon(parcel));
}

int Milliseconds(std::chrono::milliseconds span) { return static_cast<int>(span.count()); }

}  // namespace

StayResident::StayResident(QtRuntime& runtime, StayResidentSetup setup)
    : runtime_(runtime), setup_(std::move(setup)) {
  if (!setup_.trayAvailable) setup_.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  nextCheck_.setSingleShot(true);
  connect(&nextCheck_, &QTimer::timeout, this, [this] { CheckNow(); });
  connect(&lookout_, &QTimer::timeout, this, [this] { LookForTray(); });
  hook_ = runtime_.AddWindowBuiltHook([this](RecordWindow* window) { Attach(window); });
  if (RecordWindow* open = runtime_.OpenWindow(MainWindowName)) Attach(open);
  Refresh();
}

StayResident::~StayResident() {
  runtime_.RemoveWindowBuiltHook(hook_);
  if (main_) main_->removeEventFilter(this);
  // A check still running finishes on its own; its answer goes nowhere.
  if (job_) job_->Abandon();
  StopBeingResident(Disposal::Now);
}

void StayResident::Attach(RecordWindow* window) {
  if (window->Name() != MainWindowName) return;
  main_ = window;
  window->installEventFilter(this);
}

bool StayResident::eventFilter(QObject* watched, QEvent* event) {
  if (watched != main_) return false;
  if (event->type() == QEvent::WindowActivate) {
    Refresh();
  } else if (event->type() == QEvent::Close && !quitting_) {
    Refresh();
    if (resident_) {
      // Into the tray: the window and everything in it stay as they are.
      event->ignore();
      main_->hide();
      lookout_.start(Milliseconds(setup_.trayLookout));
      return true;
    }
  }
  return false;
}

void StayResident::Refresh() {
  if (quitting_) return;
  // The tray is asked about only once the switch is on.
  const bool wanted = Window_SwitchesInUse().stayInTray && setup_.trayAvailable();
  if (wanted && !resident_) BecomeResident();
  if (!wanted && resident_) StopBeingResident(Disposal::Later);
}

void StayResident::BecomeResident() {
  resident_ = true;
  // The list window closed while the main window is hidden must not end
  // the program; closing the main window does not, here, either.
  quitOnLastWindowClosed_ = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);

  menu_ = std::make_unique<QMenu>();
  connect(menu_->addAction(Qt_Words("打开主窗口")), &QAction::triggered, this,
          [this] { ShowMainWindow(); });
  connect(menu_->addAction(Qt_Words("打开关注列表")), &QAction::triggered, this, [this] {
    if (setup_.openList) setup_.openList();
  });
  checkAction_ = menu_->addAction(Qt_Words("立即检查"));
  checkAction_->setEnabled(job_ == nullptr);
  connect(checkAction_, &QAction::triggered, this, [this] { CheckNow(); });
  menu_->addSeparator();
  connect(menu_->addAction(Qt_Words("退出")), &QAction::triggered, this, [this] { Quit(); });

  icon_ = new QSystemTrayIcon(TrayIcon(), this);
  icon_->setToolTip(QStringLiteral("Parcora"));
  icon_->setContextMenu(menu_.get());
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) ShowMainWindow();
  });
  icon_->show();
  if (!job_) nextCheck_.start(Milliseconds(setup_.firstCheck));
}

void StayResident::StopBeingResident(Disposal disposal) {
  if (!resident_) return;
  resident_ = false;
  nextCheck_.stop();
  lookout_.stop();
  checkAction_ = nullptr;
  if (disposal == Disposal::Now) {
    delete icon_;
    menu_.reset();
  } else {
    // The menu may be the one whose entry is being handled (退出): it goes
    // once that is over, or with this object.
    icon_->hide();
    icon_->deleteLater();
    retiredMenu_ = std::move(menu_);
    QTimer::singleShot(0, this, [this] { retiredMenu_.reset(); });
  }
  icon_ = nullptr;
  QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
  // Never left hidden with no icon to bring it back.
  if (main_ && !main_->isVisible() && !quitting_) ShowMainWindow();
}

void StayResident::ShowMainWindow() {
  lookout_.stop();
  if (!main_) return;
  main_->setWindowState(main_->windowState() & ~Qt::WindowMinimized);
  main_->show();
  main_->raise();
  main_->activateWindow();
}

void StayResident::LookForTray() {
  if (main_ && !main_->isVisible() && !setup_.trayAvailable()) StopBeingResident(Disposal::Later);
}

void StayResident::CheckNow() {
  nextCheck_.stop();
  if (job_ || !resident_ || setup_.databasePath.empty() || !setup_.makeQuery) return;
  // No list yet: nothing to check, and no file made for it.
  std::error_code error;
  if (!std::filesystem::exists(setup_.databasePath, error)) {
    nextCheck_.start(Milliseconds(setup_.betweenChecks));
    return;
  }
  if (checkAction_) checkAction_->setEnabled(false);
  if (icon_) icon_->setToolTip(Qt_Words("Parcora：正在检查关注列表…"));
  WatchCheckOptions options;
  options.politeness = setup_.politeness;
  job_ = WatchCheckJob::Start(setup_.databasePath, setup_.makeQuery(), options, this,
                              [this](const WatchCheckOutcome& outcome) { Checked(outcome); });
}

void StayResident::Checked(const WatchCheckOutcome& outcome) {
  job_.reset();
  if (checkAction_) checkAction_->setEnabled(true);
  int fresh = 0;
  for (const ParcelCheckReport& parcel : outcome.report.parcels) {
    if (parcel.newEntries.empty()) continue;
    ++fresh;
    runtime_.Notify(Watch_NotificationTitle(parcel.parcel), Watch_NotificationBody(parcel));
  }
  // What the last check found, for a look at the icon.
  if (icon_) {
    icon_->setToolTip(!outcome.error.isEmpty()
                          ? Qt_Words("Parcora：无法检查关注列表（%1）").arg(outcome.error)
                          : Qt_Words("Parcora：关注列表已检查，%1 个包裹有新记录").arg(fresh));
  }
  if (resident_) nextCheck_.start(Milliseconds(setup_.betweenChecks));
}

void StayResident::Quit() {
  quitting_ = true;
  StopBeingResident(Disposal::Later);
  if (job_) {
    job_->Abandon();
    job_.reset();
  }
  // The main window's close now ends the run as it always does.
  if (main_) main_->close();
}
