#pragma once
// How the window layer hears of the main window's queries without changing
// them: the handlers of 按钮_查询 and 时钟2 tell the one installed listener
// when a query starts and, once its report is written, what it found. The Qt
// layer listens to say why a query failed and to ask for what was missing;
// nothing it does can change the report.

#include <functional>
#include <optional>

#include "query/query_result.h"
#include "window/window_settings.h"

struct WindowQueryEnd {
  // result.kind tells a click of 按钮_查询 (Button) from a tick of 时钟2 (Timed).
  QueryResult result;
  // The sources could not be asked as they are, so nothing was sent: the
  // report holds the error text alone and result.failure is empty.
  std::optional<SourcesTrouble> trouble;
};

struct QueryListener {
  std::function<void(QueryKind kind)> started;
  std::function<void(const WindowQueryEnd& end)> ended;
};

// Installs the listener and returns the one it replaces; nothing listens at start.
QueryListener Window_SetQueryListener(QueryListener listener);

void Window_TellQueryStarted(QueryKind kind);
void Window_TellQueryEnded(const WindowQueryEnd& end);
