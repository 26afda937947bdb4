#pragma once
// With the 剪贴板 switch on (window/window_switches.h), each time the main
// window comes to the front it looks at the clipboard once: a tracking
// number there (window/clipboard_number.h) that is not already the number in
// 编辑框_ID is offered in a notice over the report box (clipboard_notice.h).
// 查询 puts the number into 编辑框_ID and clicks 按钮_查询, with its handler
// and busy rules; 加入关注 adds it to the watch list. Nothing is sent until
// the user clicks. A clipboard text is looked at once, however often the
// window comes to the front while it stays there; the notice goes at the
// next query or after about ten seconds.
//
// With the switch off the clipboard is never read.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "window/qt/clipboard_notice.h"
#include "window/query_listener.h"

class QtRuntime;
class RecordWindow;

class ClipboardOffer : public QObject {
 public:
  using AddToWatchList = std::function<void(const QString& number)>;

  // Hooks into every main window the runtime builds from now on and into
  // the one that is open, if any; listens to the window's queries after the
  // listener installed before it, which it hands back when it goes.
  ClipboardOffer(QtRuntime& runtime, AddToWatchList addToWatchList);
  ~ClipboardOffer() override;

  // The open main window's notice; nullptr before its first offer.
  ClipboardNotice* Notice() const { return notice_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Attach(RecordWindow* window);
  void LookAtClipboard();
  // By value: the notice's own copy goes as it is dismissed.
  void Query(QString number);
  void Watch(QString number);

  QtRuntime& runtime_;
  AddToWatchList addToWatchList_;
  // As QWidget: it is compared while the window is being destroyed, when it
  // is no longer a RecordWindow.
  QPointer<QWidget> main_;
  QPointer<ClipboardNotice> notice_;
  QString lookedAt_;
  bool lookedAtAny_ = false;
  QueryListener before_;
  int hook_ = 0;
};
