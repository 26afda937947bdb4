#pragma once
// Where a query reads its number and method choice, how it reaches the
// network and which regular-expression object its methods run on. A fixed
// source touches no window and no program-wide object, so a query from one
// may run on any thread; the window's source (window/window_query_source.h)
// reads the main window and uses TrackRegex, so it belongs to the window
// thread.

#include <functional>
#include <string>

#include "query/query_result.h"
#include "regex/regex_object.h"
#include "web/web_access.h"

struct QuerySource {
  // The number in code page 936, as the window holds it and as the requests
  // send it and the echo is compared with it; read afresh for each use.
  std::function<Text()> number;
  // The same number as the user gave it, UTF-8, for the facts and for the
  // services that take UTF-8.
  std::function<std::string()> numberAsGiven;
  std::function<bool(QueryMethod)> methodChecked;
  std::function<FetchedPage(const WebRequest&)> exchange;
  // The object both methods run on, which keeps the matches of the last run;
  // nullptr: each method run has an object of its own.
  RegexObject* regex = nullptr;
};

// One number (UTF-8, sent in code page 936 as the window sends it) and the
// chosen methods; exchanges on the calling thread, each method run on a
// regex of its own.
QuerySource Query_FixedSource(std::string number, bool methodOne, bool methodTwo);
