#pragma once
// The window runtime of the command line: the main window's controls as plain
// values, with no window behind them. The number box holds the number to
// query and the two method boxes are set from the command line; the report
// is rendered from the query's result by the caller, so nothing written to
// the report box is kept.

#include <map>
#include <string>
#include <string_view>

#include "cli_options.h"
#include "ui/window_runtime.h"

class ConsoleRuntime : public WindowRuntime {
 public:
  // `number` is code page 936 text.
  ConsoleRuntime(Text number, MethodChoice method);

  Text GetText(std::string_view control) override;
  void SetText(std::string_view control, const Text& text) override;
  CheckState GetChecked(std::string_view control) override;
  void SetChecked(std::string_view control, CheckState checked) override;
  void AppendText(std::string_view control, const Text& text) override;
  // The command line drives its own timer loop; the logic's timers are not run.
  void SetTimerPeriod(std::string_view timer, int milliseconds) override;
  void LoadWindow(std::string_view window, bool modal) override;
  // There is nobody to answer: the box counts as cancelled.
  MessageAnswer MessageBox(const Text& text, MessageButtons buttons, const Text& title) override;
  void OpenUrl(const Text& url) override;
  void Run(std::string_view window) override;

 private:
  std::map<std::string, Text, std::less<>> texts_;
  std::map<std::string, CheckState, std::less<>> checked_;
};
