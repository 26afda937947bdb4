// The program's table of event bindings against the window records.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "window/event_bindings.h"
#include "window/window_records.h"

namespace {

const ControlRecord* FindControl(std::string_view window, std::string_view name) {
  for (const ControlRecord& control : Ui_WindowRecord(window).controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

TEST(EventBindings, EveryBindingNamesAControlOfItsWindowOfTheRightKind) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const EventBinding& binding : Window_EventBindings()) {
    SCOPED_TRACE(std::string(binding.window) + " " + std::string(binding.control));
    ASSERT_NE(binding.handler, nullptr);
    EXPECT_TRUE(seen.insert({std::string(binding.window), std::string(binding.control)}).second)
        << "bound twice";
    if (binding.event == UiEvent::Create) {
      EXPECT_TRUE(binding.control.empty());
      continue;
    }
    const ControlRecord* control = FindControl(binding.window, binding.control);
    ASSERT_NE(control, nullptr);
    switch (binding.event) {
      case UiEvent::Tick: EXPECT_EQ(control->kind, ControlKind::Timer); break;
      case UiEvent::Click:
        EXPECT_TRUE(control->kind == ControlKind::Button || control->kind == ControlKind::CheckBox);
        break;
      case UiEvent::LeftPress: EXPECT_EQ(control->kind, ControlKind::Label); break;
      case UiEvent::Create: break;
    }
  }
  EXPECT_EQ(seen.size(), 10u) << "every event of the program is bound once";
}

}  // namespace
