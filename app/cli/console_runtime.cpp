/*
 * Stands in for the window's controls with two maps keyed by control name, one of texts and one of
 * check states, so the shared query logic can read and write them as if a window were there.
 * Unknown controls read as empty text or unchecked. Timer, window, URL and run requests are
 * accepted and ignored.
 */
#include "console_runtime.h"

#include "ui/control_names.h"

ConsoleRuntime::ConsoleRuntime(Text number, MethodChoice method) {
  texts_[std::string(NumberBox)] = std::move(number);
  // Both checks both boxes and None leaves both unchecked, matching the four --method values.
  const bool one = method == MethodChoice::One || method == MethodChoice::Both;
  const bool two = method == MethodChoice::Two || method == MethodChoice::Both;
  checked_[std::string(MethodOneBox)] = one ? CheckState::Checked : CheckState::Unchecked;
  checked_[std::string(MethodTwoBox)] = two ? CheckState::Checked : CheckState::Unchecked;
}

Text ConsoleRuntime::GetText(std::string_view control) {
  // The std::less<> comparator allows lookup by string_view without first building a std::string.
  auto found = texts_.find(control);
  return found == texts_.end() ? Text() : found->second;
}

// The report is written out by the caller, not kept here: a run with --every
// and no --count would otherwise grow it forever.
void ConsoleRuntime::SetText(std::string_view control, const Text& text) {
  if (control == ReportBox) return;
  texts_.insert_or_assign(std::string(control), text);
}

CheckState ConsoleRuntime::GetChecked(std::string_view control) {
  auto found = checked_.find(control);
  return found == checked_.end() ? CheckState::Unchecked : found->second;
}

void ConsoleRuntime::SetChecked(std::string_view control, CheckState checked) {
  checked_.insert_or_assign(std::string(control), checked);
}

void ConsoleRuntime::AppendText(std::string_view control, const Text& text) {
  if (control == ReportBox) return;
  // Appending to a control not yet set starts from the empty Text that operator[] inserts.
  texts_[std::string(control)] += text;
}

void ConsoleRuntime::SetTimerPeriod(std::string_view, int) {}

void ConsoleRuntime::LoadWindow(std::string_view, bool) {}

MessageAnswer ConsoleRuntime::MessageBox(const Text&, MessageButtons, const Text&) {
  return MessageAnswer::Cancel;
}

void ConsoleRuntime::OpenUrl(const Text&) {}

void ConsoleRuntime::Run(std::string_view) {}
