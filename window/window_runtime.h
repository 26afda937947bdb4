#pragma once
// What the logic needs of a window runtime, and the Ui_* operations through
// which it reaches windows. The logic never sees a widget: the Qt layer and
// the recording runtime of the tests implement WindowRuntime, and one of
// them is installed with Ui_SetRuntime.
//
// Controls and windows are addressed by their UTF-8 names from the window
// records ("编辑框_ID", "选择框1", "时钟2"); every text of a window that crosses
// this seam is code page 936. A desktop notification is no window's: its
// texts are UTF-8, as the facts it tells.

#include <string_view>

#include "text/text_primitives.h"
#include "web/web_access.h"

enum class CheckState { Unchecked = 0, Checked = 1 };

// Buttons of a message box, and the answers it can return.
enum class MessageButtons { Ok = 0, YesNo = 4 };
enum class MessageAnswer { Ok = 0, Cancel = 1, Yes = 5, No = 6 };

class WindowRuntime {
 public:
  virtual ~WindowRuntime() = default;

  virtual Text GetText(std::string_view control) = 0;
  virtual void SetText(std::string_view control, const Text& text) = 0;
  virtual CheckState GetChecked(std::string_view control) = 0;
  // Raises no click event.
  virtual void SetChecked(std::string_view control, CheckState checked) = 0;
  // Inserts at the end and shows the end of what was added.
  virtual void AppendText(std::string_view control, const Text& text) = 0;
  // Below 0 counts as 0 (stopped); the current period changes nothing; any
  // other period restarts the timer, first tick one full period later; at
  // most one tick is ever pending.
  virtual void SetTimerPeriod(std::string_view timer, int milliseconds) = 0;
  virtual void LoadWindow(std::string_view window, bool modal) = 0;
  // Modal to the whole program; timers go on while it is open.
  virtual MessageAnswer MessageBox(const Text& text, MessageButtons buttons, const Text& title) = 0;
  // Only ever called with an http or https address.
  virtual void OpenUrl(const Text& url) = 0;
  // Shows the start window and handles events until no window is left.
  virtual void Run(std::string_view window) = 0;

  // Runs one blocking exchange for the logic. The logic's requests carry no
  // cookie or header out-pointers. This default runs on the calling thread; a
  // window runtime runs it off the window thread and keeps the window
  // painting until the reply is there.
  virtual FetchedPage Exchange(const WebRequest& request);

  // Shows a desktop notification; the texts are UTF-8. It never keeps the
  // window thread waiting. Where the desktop has no notification service
  // nothing is shown and nothing fails; this default shows nothing.
  virtual void Notify(const std::string& title, const std::string& body);
};

// Installs the runtime the Ui_* operations use (not owned) and returns the
// one it replaces. Nothing is installed at start.
WindowRuntime* Ui_SetRuntime(WindowRuntime* runtime);

Text Ui_GetText(std::string_view control);
void Ui_SetText(std::string_view control, const Text& text);
CheckState Ui_GetChecked(std::string_view control);
void Ui_SetChecked(std::string_view control, CheckState checked);
void Ui_AppendText(std::string_view control, const Text& text);
void Ui_SetTimerPeriod(std::string_view timer, int milliseconds);
void Ui_LoadWindow(std::string_view window, bool modal);
// An omitted title is "信息：".
MessageAnswer Ui_MessageBox(const Text& text, MessageButtons buttons = MessageButtons::Ok);
MessageAnswer Ui_MessageBox(const Text& text, MessageButtons buttons, const Text& title);
// Hands an http or https address to the user's browser; anything else
// (empty, a file, a program, another scheme) opens nothing.
void Ui_OpenUrl(const Text& url);
// Registers a routine to run when the program ends; registering it again adds nothing.
void Ui_AtExit(void (*routine)());
// Shows the start window and handles events until no window is left.
void Ui_Run(std::string_view window);
// Runs the registered exit routines in the order of registration; the
// program's entry calls it once, after its entry routine has returned.
void Ui_RunExitRoutines();
// The one way the logic reaches the network: the installed runtime's Exchange.
FetchedPage Ui_Exchange(const WebRequest& request);
// A GET of one address through Ui_Exchange, cut at its first zero byte as
// Web_Fetch cuts it.
Text Ui_FetchPage(const Text& url);
// A desktop notification (UTF-8 texts) through the installed runtime;
// nothing without one.
void Ui_Notify(const std::string& title, const std::string& body);
