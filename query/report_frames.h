#pragma once
// What each method run's frame shows, in code page 936 as the report holds
// it: the material of the report renderer (query/report_render.h), and of
// anything that mirrors the report (the command line's JSON "methods").

#include <vector>

#include "text/date_time.h"
#include "text/text_primitives.h"

enum class QueryMethod { One = 1, Two = 2 };

// One entry as a method's frame shows it: the decoded time and description,
// without the separator between them and the line break after them.
struct ShownEntry {
  Text time;
  Text context;
};

struct MethodRun {
  QueryMethod method = QueryMethod::One;
  std::vector<ShownEntry> entries;
  DateTime finishedAt;  // the moment the frame's end banner names
};
