#include "window/qt/input_hold.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Input that could start a handler. Mouse moves, enter and leave still pass,
// so the hyperlink and the buttons keep following the mouse.
bool StartsAnything(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// The widget an event sent to a top-level window would reach: the one under
// the pointer, or for keys the one with the focus.
QWidget* TargetOf(QObject* window, QEvent* event) {
  QWidget* top = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) {
      top = widget;
      break;
    }
  }
  if (top == nullptr) return nullptr;
  if (auto* pointer = dynamic_cast<QSinglePointEvent*>(event)) {
    QWidget* child = top->childAt(pointer->position().toPoint());
    return child != nullptr ? child : top;
  }
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus->window() == top ? focus : top;
}

}  // namespace

InputHold::InputHold() = default;

InputHold::~InputHold() {
  if (holding_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void InputHold::Begin() {
  if (holding_ || !QCoreApplication::instance()) return;
  holding_ = true;
  gesture_.reset();
  QCoreApplication::instance()->installEventFilter(this);
}

void InputHold::Release() {
  if (!holding_) return;
  holding_ = false;
  QCoreApplication::instance()->removeEventFilter(this);
  // Posted, not sent: each comes back through the event loop as if the
  // window system delivered it now, after anything already waiting there.
  for (Held& held : held_) {
    if (held.window) QCoreApplication::postEvent(held.window, held.event.release());
  }
  held_.clear();
}

InputFate InputHold::FateOf(QObject* window, QEvent* event) {
  const auto decide = [&] {
    QWidget* target = TargetOf(window, event);
    if (target != nullptr && !target->isEnabled()) return InputFate::Drop;
    return policy_ && target != nullptr ? policy_(target, *event) : InputFate::Hold;
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      gesture_ = decide();
      return *gesture_;
    case QEvent::MouseButtonRelease: {
      const InputFate fate = gesture_.value_or(decide());
      gesture_.reset();
      return fate;
    }
    default:
      return decide();
  }
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  // The window system delivers input to the top-level QWindow first; held
  // there, it reaches no widget until it is posted again.
  if (!holding_ || !watched->isWindowType() || !StartsAnything(event->type())) return false;
  switch (FateOf(watched, event)) {
    case InputFate::Pass:
      return false;
    case InputFate::Drop:
      return true;
    case InputFate::Hold:
      break;
  }
  held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
  return true;
}
