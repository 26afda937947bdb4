#pragma once
// What the window program's handlers use beyond the windows themselves: the
// options of its queries (which service, at which address), the maker's
// site and the watch list's file. The program (or a test) chooses them
// before it shows a window; the handlers read them, so nothing below the
// window holds an address of its own.

#include <string>

#include "query/query_options.h"

struct WindowSettings {
  // What 按钮_查询, the timed query and the list window's check ask, and where.
  QueryOptions query;
  // The maker's home page: plain http, the host, no trailing slash.
  std::string makerSiteBase;
  // The watch list's file; empty when there is no place for one.
  std::string watchListPath;
};

// The settings the window program starts with: the tracking service's web
// endpoints at their built-in address, the maker's site the program was
// built with (PARCORA_MAKER_SITE), the watch list at its default path.
WindowSettings Window_DefaultSettings();

// The settings in use: the defaults until others are installed.
const WindowSettings& Window_Settings();
void Window_UseSettings(WindowSettings settings);
