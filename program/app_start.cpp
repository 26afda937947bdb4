#include "program/app_start.h"

#include "program/event_bindings.h"
#include "query/track_regex.h"
#include "ui/window_records.h"
#include "ui/window_runtime.h"

int App_Start() {
  Ui_SetEventBindings(Program_EventBindings());
  // TrackRegex exists before the exit routine is registered, so the exit
  // routine never meets a program without it.
  Query_CreateTrackRegex();
  Ui_AtExit(App_ExitCleanup);
  Ui_Run(MainWindowName);
  return 0;
}

void App_ExitCleanup() { Query_ReleaseTrackRegex(); }
