#pragma once
// Where a query reads its number and method choice, and how it reaches the
// network. The window's source reads the main window through the window
// runtime and uses the program-wide TrackRegex, so it belongs to the window
// thread; a fixed source touches neither and may run on any thread.

#include <functional>

#include "query/query_result.h"
#include "ui/window_runtime.h"

struct QuerySource {
  std::function<Text()> number;  // read afresh for each use
  std::function<bool(QueryMethod)> methodChecked;
  std::function<FetchedPage(const WebRequest&)> exchange;
  bool usesTrackRegex = false;  // false: each method run has a regex of its own
};

// The main window: 编辑框_ID, 选择框1 and 选择框2 through Ui_*, the runtime's
// exchange (off the window thread where the runtime does that), TrackRegex.
QuerySource Query_WindowSource();
// One number and the chosen methods; exchanges on the calling thread.
QuerySource Query_FixedSource(Text number, bool methodOne, bool methodTwo);
