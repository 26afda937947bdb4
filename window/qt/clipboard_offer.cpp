#include "window/qt/clipboard_offer.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "couriers/courier_directory.h"
#include "couriers/tracking_number.h"
#include "window/clipboard_number.h"
#include "window/control_names.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/query_notice.h"
#include "window/qt/record_window.h"
#include "window/qt/window_behaviour.h"
#include "window/window_switches.h"

namespace {

// How often a choice waiting for a running query to end looks again.
constexpr int IdlePollMilliseconds = 50;

}  // namespace

ClipboardOffer::ClipboardOffer(QtRuntime& runtime, AddToWatchList addToWatchList)
    : runtime_(runtime), addToWatchList_(std::move(addToWatchList)) {
  hook_ = runtime_.AddWindowBuiltHook([this](RecordWindow* window) { Attach(window); });
  if (RecordWindow* open = runtime_.OpenWindow(MainWindowName)) Attach(open);
  QueryListener listener;
  listener.started = [this](QueryKind kind) {
    if (notice_) notice_->Dismiss();
    if (before_.started) before_.started(kind);
  };
  listener.ended = [this](const WindowQueryEnd& end) {
    if (before_.ended) before_.ended(end);
  };
  before_ = Window_SetQueryListener(std::move(listener));
}

ClipboardOffer::~ClipboardOffer() {
  Window_SetQueryListener(before_);
  runtime_.RemoveWindowBuiltHook(hook_);
  delete notice_.data();
}

void ClipboardOffer::Attach(RecordWindow* window) {
  if (window->Name() != MainWindowName) return;
  main_ = window;
  window->installEventFilter(this);
}

bool ClipboardOffer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_ && event->type() == QEvent::WindowActivate) {
    // Looked at once the activation is over, so the window is drawn first.
    QTimer::singleShot(0, this, [this] { LookAtClipboard(); });
  }
  return false;
}

void ClipboardOffer::LookAtClipboard() {
  if (!main_ || !main_->isVisible() || !Window_SwitchesInUse().offerClipboardNumber) return;
  const QString text = QApplication::clipboard()->text();
  if (lookedAtAny_ && text == lookedAt_) return;
  lookedAt_ = text;
  lookedAtAny_ = true;
  const QByteArray utf8 = text.toUtf8();
  const std::optional<ClipboardNumber> found = Window_ClipboardNumber(
      std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), CourierDirectory::BuiltIn());
  if (!found) return;
  auto* box = main_->findChild<QLineEdit*>(ObjectNameOf(NumberBox));
  if (box && TrackingNumber_Normalize(box->text().toStdString()) == found->number) return;
  auto* report = main_->findChild<QWidget*>(ObjectNameOf(ReportBox));
  if (!report) return;
  if (!notice_) {
    notice_ = new ClipboardNotice(report);
    connect(notice_->QueryChoice(), &QPushButton::clicked, this, [this] {
      if (notice_) Query(notice_->Number());
    });
    connect(notice_->WatchChoice(), &QPushButton::clicked, this, [this] {
      if (notice_) Watch(notice_->Number());
    });
  }
  // A failure notice still showing stays in view below the offer.
  auto* failure = main_->findChild<QueryNotice*>(QStringLiteral("queryNotice"));
  const int above = failure && failure->isVisible() ? failure->height() : 0;
  notice_->Offer(QString::fromStdString(found->number), above);
}

void ClipboardOffer::Query(QString number) {
  if (number.isEmpty() || !main_ || !main_->isVisible()) return;
  auto* button = main_->findChild<QPushButton*>(ObjectNameOf(QueryButton));
  auto* box = main_->findChild<QLineEdit*>(ObjectNameOf(NumberBox));
  if (!button || !box) return;
  // A query still running holds the button; the choice waits for its end.
  if (runtime_.Busy() || !button->isEnabled()) {
    QTimer::singleShot(IdlePollMilliseconds, this, [this, number] { Query(number); });
    return;
  }
  if (notice_) notice_->Dismiss();
  box->setText(number);
  button->click();
}

void ClipboardOffer::Watch(QString number) {
  if (number.isEmpty()) return;
  if (notice_) notice_->Dismiss();
  if (addToWatchList_) addToWatchList_(number);
}
