#include "window/window_runtime.h"

#include <algorithm>
#include <vector>

#include "text/code_page.h"
#include "web/url.h"
#include "web/web_access.h"

namespace {

WindowRuntime* installedRuntime = nullptr;

std::vector<void (*)()>& ExitRoutines() {
  static std::vector<void (*)()> routines;
  return routines;
}

}  // namespace

FetchedPage WindowRuntime::Exchange(const WebRequest& request) { return Web_Exchange(request); }

void WindowRuntime::Notify(const std::string&, const std::string&) {}

void Ui_Notify(const std::string& title, const std::string& body) {
  if (installedRuntime) installedRuntime->Notify(title, body);
}

WindowRuntime* Ui_SetRuntime(WindowRuntime* runtime) {
  WindowRuntime* previous = installedRuntime;
  installedRuntime = runtime;
  return previous;
}

// Every operation is a no-op (or the empty answer) while no runtime is
// installed, so the logic never dereferences a missing window layer.
Text Ui_GetText(std::string_view control) {
  return installedRuntime ? installedRuntime->GetText(control) : Text();
}

void Ui_SetText(std::string_view control, const Text& text) {
  if (installedRuntime) installedRuntime->SetText(control, text);
}

CheckState Ui_GetChecked(std::string_view control) {
  return installedRuntime ? installedRuntime->GetChecked(control) : CheckState::Unchecked;
}

void Ui_SetChecked(std::string_view control, CheckState checked) {
  if (installedRuntime) installedRuntime->SetChecked(control, checked);
}

void Ui_AppendText(std::string_view control, const Text& text) {
  if (installedRuntime) installedRuntime->AppendText(control, text);
}

void Ui_SetTimerPeriod(std::string_view timer, int milliseconds) {
  if (installedRuntime) installedRuntime->SetTimerPeriod(timer, std::max(milliseconds, 0));
}

void Ui_LoadWindow(std::string_view window, bool modal) {
  if (installedRuntime) installedRuntime->LoadWindow(window, modal);
}

MessageAnswer Ui_MessageBox(const Text& text, MessageButtons buttons) {
  return Ui_MessageBox(text, buttons, Gbk("信息："));
}

MessageAnswer Ui_MessageBox(const Text& text, MessageButtons buttons, const Text& title) {
  return installedRuntime ? installedRuntime->MessageBox(text, buttons, title)
                          : MessageAnswer::Cancel;
}

void Ui_OpenUrl(const Text& url) {
  if (installedRuntime && Url_IsWebAddress(url)) installedRuntime->OpenUrl(url);
}

void Ui_AtExit(void (*routine)()) {
  auto& routines = ExitRoutines();
  if (routine && std::find(routines.begin(), routines.end(), routine) == routines.end()) {
    routines.push_back(routine);
  }
}

void Ui_Run(std::string_view window) {
  if (installedRuntime) installedRuntime->Run(window);
}

void Ui_RunExitRoutines() {
  for (auto routine : ExitRoutines()) routine();
}

FetchedPage Ui_Exchange(const WebRequest& request) {
  return installedRuntime ? installedRuntime->Exchange(request) : Web_Exchange(request);
}

Text Ui_FetchPage(const Text& url) {
  return Bytes_TakeText(std::move(Ui_Exchange(WebRequest{.url = url}).body));
}
