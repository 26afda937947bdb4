#include "window/window_handlers.h"

#include "window/control_names.h"
#include "window/maker_site.h"
#include "window/window_records.h"
#include "window/window_runtime.h"

namespace {
// Checking one method box unchecks the other; a click that unchecks the
// checked box leaves both unchecked.
void CheckExclusively(std::string_view clicked, std::string_view other) {
  if (Ui_GetChecked(clicked) == CheckState::Checked) {
    Ui_SetChecked(other, CheckState::Unchecked);
    Ui_SetChecked(clicked, CheckState::Checked);
  }
}
}  // namespace

void MainWindow_OnCreate() { Ui_SetTimerPeriod(ClockTimer, 999); }

void MainWindow_OnMethodOneClick() { CheckExclusively(MethodOneBox, MethodTwoBox); }

void MainWindow_OnMethodTwoClick() { CheckExclusively(MethodTwoBox, MethodOneBox); }

void MainWindow_OnAboutClick() { Ui_LoadWindow(AboutWindowName, true); }

void AboutWindow_OnTextPress() { Ui_OpenUrl(MakerSiteBase()); }
