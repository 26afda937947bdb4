// The window program's start-up, as app/window/main.cpp runs it, reporting
// when the main window has first been painted and then closing it.
#include "first_paint_reporter.h"
#include "window/app_start.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/query_assistance.h"
#include "window/qt/watch_list_access.h"
#include "window/window_runtime.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  FirstPaintReporter reporter;
  application.installEventFilter(&reporter);
  QtRuntime runtime;
  Ui_SetRuntime(&runtime);
  // What the program adds around the main window's record.
  WatchListAccess access(runtime, WatchWindowSetup{});
  QueryAssistance assistance(runtime);
  App_Start();
  Ui_RunExitRoutines();
  Ui_SetRuntime(nullptr);
  return 0;
}
