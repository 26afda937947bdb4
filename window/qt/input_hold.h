#pragma once
// Holds back the user's keyboard and mouse input to the program's windows
// while a page is fetched, and hands it back, in order, once the handler that
// fetched has ended. Everything else goes on meanwhile: painting, timers and
// the window system's close request, which a blanket exclusion of user input
// would hold back too.
//
// Not all input waits. What the runtime's policy says cannot start a handler
// (scrolling the report, say) passes at once, and what aims at a control that
// is disabled while the page is on its way is dropped, as it would be if it
// were delivered now: replayed later, it would reach the control enabled.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QWidget;

enum class InputFate { Hold, Pass, Drop };

class InputHold : public QObject {
 public:
  // Decides for one input event and the widget it aims at (the window itself
  // where no child is under the pointer or has the focus).
  using Policy = std::function<InputFate(QWidget* target, const QEvent& event)>;

  InputHold();
  ~InputHold() override;  // drops what is still held

  void SetPolicy(Policy policy) { policy_ = std::move(policy); }
  // Starts holding (installs itself on the application).
  void Begin();
  // Stops holding and posts what was held to the windows still there.
  void Release();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  InputFate FateOf(QObject* window, QEvent* event);

  struct Held {
    QPointer<QObject> window;
    std::unique_ptr<QEvent> event;
  };
  bool holding_ = false;
  std::vector<Held> held_;
  Policy policy_;
  // A press decides for the release that ends its gesture too, so a button
  // is never left pressed or released without having been pressed.
  std::optional<InputFate> gesture_;
};
