#pragma once
// What the README's pictures share: the program's handlers and regex, queries
// pointed at the tracking-service stand-in, a fixed clock, and a click of 查询
// in a shown main window.
#include <QPushButton>
#include <QString>

#include "query/report_clock.h"
#include "support/tracking_service.h"
#include "support/window_settings_scope.h"
#include "window/control_names.h"
#include "window/event_bindings.h"
#include "window/track_regex.h"
#include "window/window_records.h"

// The moment every picture's clock line and end banner show.
inline void Screenshot_SetUpProgram(const TrackingService& service) {
  TestWindow_UseService(service.BaseUrl());
  Query_SetTimeSource([] { return DateTime{2016, 9, 22, 10, 30, 12}; });
  Ui_SetEventBindings(Window_EventBindings());
  Query_CreateTrackRegex();
}

inline void Screenshot_ClickQuery(QWidget* mainWindow) {
  mainWindow->findChild<QPushButton*>(QString::fromUtf8(QueryButton.data(), QueryButton.size()))
      ->click();
}
