#pragma once
// The command line of parcora-query: one table of options, parsed into one
// plain struct. Nothing here touches the query; main acts on the result.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/source_settings.h"

enum class MethodChoice { One, Two, Both, None };
enum class BackendChoice { Web, Official };
enum class OutputEncoding { Utf8, Gbk };

struct CliOptions {
  std::string number;                  // UTF-8, as given on the command line
  std::optional<std::string> service;  // replaces the first chosen source's base address
  std::optional<BackendChoice> backend;  // --backend: one source, kuaidi100 or kuaidi100-official
  std::vector<SourceId> sources;       // --source: the sources in order; empty: not given
  std::optional<std::string> company;  // a courier's code, name or alias; skips detection
  std::string phone;                   // four ASCII digits, or empty
  MethodChoice method = MethodChoice::One;  // method one, as the window starts
  OutputEncoding encoding = OutputEncoding::Utf8;
  int everyMilliseconds = 0;           // 0: one query, no timer
  std::optional<int> count;            // runs of the timed query; absent: until interrupted
  bool json = false;
  bool help = false;
};

struct CliParseResult {
  CliOptions options;
  std::string error;  // one line without its line break; empty when the command line is sound
};

CliParseResult Cli_Parse(const std::vector<std::string>& arguments);

// The sources of a --source value, "kuaidi100,kdniao": each name once; nothing,
// with one line in `error`, for any other value.
std::optional<std::vector<SourceId>> Cli_SourceNames(std::string_view value, std::string& error);

// Exactly four ASCII digits, as --phone takes them.
bool Cli_IsPhoneDigits(std::string_view value);

// Well-formed UTF-8, as a NUMBER must be: a byte that is not would be sent
// as another character, so the service would be asked for another number.
bool Cli_IsUtf8(std::string_view value);
// The line that refuses a NUMBER that is not UTF-8.
std::string Cli_NotUtf8Number();

// The value of a --service option: an http or https address of a host and
// an optional port, without a trailing slash (the request paths bring their
// own), or nothing with one line in `error`. A path, a query or a fragment
// would be taken into every request address, so it is refused.
std::optional<std::string> Cli_ServiceAddress(std::string_view value, std::string& error);

// The text --help prints, ending in a line break.
std::string Cli_UsageText();
