#pragma once
// Temporary, for measuring: each fast path of the text and regex layers can
// be turned off at run time, so that bench_query --fast-paths times the
// whole query with and without it in one process, under the same load.
// Every switch is on unless a benchmark turns it off.

#include <cstring>

struct FastPathSwitches {
  bool unescapeOnePass = true;      // text/unescape_simple.cpp
  bool sse2UnescapeOnePass = true;  // text/unescape_simple.cpp
};

inline FastPathSwitches FastPaths;

// Every switch off: the general paths alone.
inline FastPathSwitches EveryFastPathOff() {
  FastPathSwitches off;
  std::memset(static_cast<void*>(&off), 0, sizeof off);  // only bools
  return off;
}
