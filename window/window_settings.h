#pragma once
// What the window program's handlers use beyond the windows themselves: the
// options of its queries (which service, at which address), the maker's
// site, the watch list's file and the user's own settings files. The program
// (or a test) chooses them before it shows a window; the handlers read them,
// so nothing below the window holds an address of its own.

#include <optional>
#include <string>

#include "config/source_choice.h"
#include "config/sources_file.h"
#include "query/query_options.h"

struct WindowSettings {
  // What 按钮_查询, the timed query and the list window's check ask, and where.
  QueryOptions query;
  // The maker's home page: plain http, the host, no trailing slash.
  std::string makerSiteBase;
  // The watch list's file; empty when there is no place for one.
  std::string watchListPath;
  // The sources file: when it is there, the window's queries ask its
  // sources in its order instead of query.sources. Empty: none is read.
  std::string sourcesFilePath;
  // The window's own switches (window/window_switches.h); empty: none kept.
  std::string switchesFilePath;
};

// The settings the window program starts with: the tracking service's web
// endpoints at their built-in address, the maker's site the program was
// built with (PARCORA_MAKER_SITE), the watch list, the sources file and the
// switches at their places in the user's folders.
WindowSettings Window_DefaultSettings();

// The settings in use: the defaults until others are installed.
const WindowSettings& Window_Settings();
void Window_UseSettings(WindowSettings settings);

// Why the window's sources cannot be asked as they are: the sources file
// cannot be used, or a source it names has no account anywhere.
struct SourcesTrouble {
  SourceChoiceProblem problem = SourceChoiceProblem::SourcesFile;
  SourcesFileError fileError;  // SourcesFile: what is wrong with the file
};

// What the window's query of a number asks: the sources of the sources file
// in its order (read now, so a change saved meanwhile applies), the official
// API's account from the environment or its own file where the sources file
// gives none, or without a file the settings' own sources; the browser
// sessions of the settings, so they last from one query to the next; and
// the courier and phone digits remembered for the number
// (window/number_memory.h).
struct WindowQueryOptions {
  QueryOptions options;
  // Set: nothing may be sent.
  std::optional<SourcesTrouble> trouble;
};
WindowQueryOptions Window_QueryOptionsFor(const std::string& number);

// The sources the window's queries ask now: the file's, or the settings'
// own when there is no file (found false).
SourcesLookup Window_Sources();
