#include "program/event_bindings.h"

#include "program/timed_query_notice.h"
#include "query/query.h"
#include "ui/control_names.h"
#include "ui/window_handlers.h"
#include "update/update_check.h"

namespace {

constexpr EventBinding Bindings[] = {
    {MainWindowName, "", UiEvent::Create, MainWindow_OnCreate},
    {MainWindowName, QueryButton, UiEvent::Click, Query_Run},
    {MainWindowName, TimedQueryTimer, UiEvent::Tick, Program_OnTimedQueryTick},
    {MainWindowName, TimedSwitch, UiEvent::Click, Query_OnTimedSwitchClick},
    {MainWindowName, ClockTimer, UiEvent::Tick, Query_OnClockTick},
    {MainWindowName, MethodOneBox, UiEvent::Click, MainWindow_OnMethodOneClick},
    {MainWindowName, MethodTwoBox, UiEvent::Click, MainWindow_OnMethodTwoClick},
    {MainWindowName, UpdateButton, UiEvent::Click, Update_Check},
    {MainWindowName, AboutButton, UiEvent::Click, MainWindow_OnAboutClick},
    {AboutWindowName, AboutTextLabel, UiEvent::LeftPress, AboutWindow_OnTextPress},
};

}  // namespace

std::span<const EventBinding> Program_EventBindings() { return Bindings; }
