// The window program: the Qt runtime installed under the logic's entry.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "program/app_start.h"
#include "program/parcel_query.h"
#include "program/watch_list_path.h"
#include "ui/qt/qt_runtime.h"
#include "ui/qt/watch_check_job.h"
#include "ui/qt/watch_list_access.h"
#include "ui/window_runtime.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.parcora.Parcora"));
  QtRuntime runtime;
  Ui_SetRuntime(&runtime);
  WatchWindowSetup watchList;
  watchList.databasePath = Program_WatchListPath();
  // The built-in service's query, with its floor and pauses; it reads no window.
  watchList.makeQuery = [] { return Program_ParcelQuery(QueryOptions{}); };
  watchList.politeness = Politeness::BuiltInService;
  auto access = std::make_unique<WatchListAccess>(runtime, std::move(watchList));
  App_Start();
  access.reset();
  Ui_RunExitRoutines();
  Ui_SetRuntime(nullptr);
  if (runtime.FetchStillRunning() || WatchCheckJob::AnyRunning()) {
    // The window was closed while a page was on its way or the watch list
    // was being checked (each parcel is stored whole, so stopping loses at
    // most the one being asked). Nothing is left to do with either, so the
    // program ends now instead of waiting for the network.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  WatchCheckJob::JoinAll();
  return 0;
}
