#pragma once
// Where a query reads its number and method choice, how it reaches the
// network and which regular-expression object its methods run on. A fixed
// source touches no window and no program-wide object, so a query from one
// may run on any thread; the window's source (window/window_query_source.h)
// reads the main window and uses TrackRegex, so it belongs to the window
// thread.

#include <functional>

#include "query/query_result.h"
#include "regex/regex_object.h"
#include "web/web_access.h"

struct QuerySource {
  // Code page 936, as the window holds it and as it is sent and compared;
  // read afresh for each use.
  std::function<Text()> number;
  std::function<bool(QueryMethod)> methodChecked;
  std::function<FetchedPage(const WebRequest&)> exchange;
  // The object both methods run on, which keeps the matches of the last run;
  // nullptr: each method run has an object of its own.
  RegexObject* regex = nullptr;
};

// One number (code page 936) and the chosen methods; exchanges on the
// calling thread, each method run on a regex of its own.
QuerySource Query_FixedSource(Text number, bool methodOne, bool methodTwo);
