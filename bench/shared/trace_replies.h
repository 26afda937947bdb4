#pragma once
// Trace replies for the benchmarks, written by the tracking service's
// stand-in (tests/support) from entries like the service's own: a time, a
// city, a sentence of Chinese with a few numbers and brackets, the same time
// again. The service sends every value with \uXXXX escapes; the raw UTF-8
// form is there to measure what the escapes cost.

#include <string>
#include <string_view>
#include <vector>

#include "support/tracking_service.h"

enum class EntryValues {
  Escaped,  // every non-ASCII character as \uXXXX, as the service sends it
  RawUtf8,  // the same characters written as UTF-8
};

// `count` entries, newest first, one every 37 minutes back from
// 2016-09-22 08:05:03.
std::vector<TraceEntry> Bench_TraceEntries(int count, EntryValues values);

// The trace reply of `number` with Bench_TraceEntries, in the member order
// that method one reads (time, location, context, ftime).
std::string Bench_TraceReply(std::string_view number, int count, EntryValues values);
