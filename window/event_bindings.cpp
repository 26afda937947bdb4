#include "window/event_bindings.h"

#include "window/control_names.h"
#include "window/query_handlers.h"
#include "window/timed_query_notice.h"
#include "window/update_check.h"
#include "window/window_handlers.h"

namespace {

constexpr EventBinding Bindings[] = {
    {MainWindowName, "", UiEvent::Create, MainWindow_OnCreate},
    {MainWindowName, QueryButton, UiEvent::Click, Query_Run},
    {MainWindowName, TimedQueryTimer, UiEvent::Tick, Window_OnTimedQueryTick},
    {MainWindowName, TimedSwitch, UiEvent::Click, Query_OnTimedSwitchClick},
    {MainWindowName, ClockTimer, UiEvent::Tick, Query_OnClockTick},
    {MainWindowName, MethodOneBox, UiEvent::Click, MainWindow_OnMethodOneClick},
    {MainWindowName, MethodTwoBox, UiEvent::Click, MainWindow_OnMethodTwoClick},
    {MainWindowName, UpdateButton, UiEvent::Click, Update_Check},
    {MainWindowName, AboutButton, UiEvent::Click, MainWindow_OnAboutClick},
    {AboutWindowName, AboutTextLabel, UiEvent::LeftPress, AboutWindow_OnTextPress},
};

}  // namespace

std::span<const EventBinding> Window_EventBindings() { return Bindings; }
