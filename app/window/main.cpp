// The window program: the Qt runtime installed under the logic's entry.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "watch/watch_parcel_query.h"
#include "window/app_start.h"
#include "window/qt/clipboard_offer.h"
#include "window/qt/qt_runtime.h"
#include "window/qt/query_assistance.h"
#include "window/qt/source_check_job.h"
#include "window/qt/stay_resident.h"
#include "window/qt/watch_check_job.h"
#include "window/qt/watch_list_access.h"
#include "window/window_runtime.h"
#include "window/window_settings.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.parcora.Parcora"));
  QtRuntime runtime;
  Ui_SetRuntime(&runtime);
  const WindowSettings& settings = Window_Settings();
  WatchWindowSetup watchList;
  watchList.databasePath = settings.watchListPath;
  // The window's own service; the query reads no window.
  watchList.makeQuery = [] { return Watch_ParcelQuery(Window_Settings().query); };
  watchList.politeness = Watch_Politeness(settings.query);
  // The background checks ask as the list window's check does.
  StayResidentSetup resident;
  resident.databasePath = watchList.databasePath;
  resident.makeQuery = watchList.makeQuery;
  resident.politeness = watchList.politeness;
  auto access = std::make_unique<WatchListAccess>(runtime, std::move(watchList));
  // Made after the watch list's access, so its entries follow the list's
  // in the number box's menu.
  auto assistance = std::make_unique<QueryAssistance>(runtime);
  // Made after the assistance, whose listener of the queries it passes on.
  auto clipboard = std::make_unique<ClipboardOffer>(
      runtime, [&access](const QString& number) { access->AddNumber(number); });
  resident.openList = [&access] { access->OpenList(); };
  auto stayResident = std::make_unique<StayResident>(runtime, std::move(resident));
  App_Start();
  stayResident.reset();
  clipboard.reset();
  assistance.reset();
  access.reset();
  Ui_RunExitRoutines();
  Ui_SetRuntime(nullptr);
  if (runtime.FetchStillRunning() || WatchCheckJob::AnyRunning() || SourceCheckJob::AnyRunning()) {
    // The window was closed while a page was on its way, the watch list
    // was being checked (each parcel is stored whole, so stopping loses at
    // most the one being asked) or a source was being checked for the
    // settings. Nothing is left to do with any of them, so the program ends
    // now instead of waiting for the network.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  WatchCheckJob::JoinAll();
  SourceCheckJob::JoinAll();
  return 0;
}
