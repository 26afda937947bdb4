#pragma once
// The command line of `parcora-query watch COMMAND ...`: one table of
// options, parsed into one plain struct, as for the one-number query.

#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "query/source_settings.h"

enum class WatchCommand { Add, List, Remove, History, Check, Export, Import };

enum class ExportFormat { Json, Csv };

struct WatchOptions {
  WatchCommand command = WatchCommand::List;
  std::string number;                   // UTF-8; add (without --from-text), remove and history
  bool fromText = false;                // add: the numbers and codes of a message on standard input
  std::optional<std::string> database;  // --db; absent: the default path
  // add: absent keeps the stored value, empty clears it.
  std::optional<std::string> name;
  std::optional<std::string> company;
  std::optional<std::string> phone;
  bool json = false;    // list, history, check
  bool notify = false;  // check
  std::optional<BackendChoice> backend;  // check: one source, as for a query
  std::vector<SourceId> sources;        // check: --source, the sources in order
  std::optional<std::string> service;   // check: replaces the first source's base address
  // export: the file to write (empty: standard output); import: the file to read.
  std::string file;
  ExportFormat format = ExportFormat::Json;  // export: --format
  bool help = false;
};

struct WatchParseResult {
  WatchOptions options;
  std::string error;  // one line without its line break; empty when sound
};

// `arguments` are those after "watch".
WatchParseResult Cli_ParseWatch(const std::vector<std::string>& arguments);

// The text `watch --help` prints, ending in a line break.
std::string Cli_WatchUsageText();
