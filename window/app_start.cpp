#include "window/app_start.h"

#include "window/event_bindings.h"
#include "window/number_memory.h"
#include "window/timed_query_notice.h"
#include "window/track_regex.h"
#include "window/window_records.h"
#include "window/window_runtime.h"

int App_Start() {
  Ui_SetEventBindings(Window_EventBindings());
  // TrackRegex exists before the exit routine is registered, so the exit
  // routine never meets a program without it.
  Query_CreateTrackRegex();
  Ui_AtExit(App_ExitCleanup);
  Ui_Run(MainWindowName);
  return 0;
}

void App_ExitCleanup() {
  Query_ReleaseTrackRegex();
  Window_ForgetTimedRuns();
  Window_ForgetNumbers();
}
