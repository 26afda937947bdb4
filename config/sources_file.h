#pragma once
// The sources file, $XDG_CONFIG_HOME/parcora/sources.toml: which services a
// query asks, in which order, and how to reach each one.
//
//   order = ["kuaidi100", "kdniao", "kuaidi100-official"]
//   [kuaidi100]
//   session = true
//   [kdniao]
//   business-id = "..."
//   app-key = "..."
//   request-type = 8001
//   [kuaidi100-official]
//   customer = "..."
//   key = "..."
//
// Each section may also hold base = "http(s)://host[:port]" (no path), a
// mirror or a stand-in of that service. A source that `order` names without
// a section of its own is asked at its built-in address; without `order`
// the sections are asked in the order the file has them. The file holds
// accounts, so it is read and written as a private file (private_file.h).
//
// What is wrong with a file is a kind with the offending key and line,
// never a guess: an unknown source or key, a value of the wrong type, a base
// that is not an http or https address, a request type other than 8001 or
// 1002. No error holds a value from the file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/private_file.h"
#include "query/source_settings.h"

enum class SourcesProblem {
  None,
  FileRefused,      // not private or not readable: see fileProblem
  Syntax,           // not TOML; detail holds the parser's description
  UnknownSource,    // a section, or a name in `order`, that is no source
  UnknownKey,       // a key the source does not take, or a value beside `order` at the top
  WrongType,        // a value of another type than the key takes
  BadBase,          // base is not http(s)://host[:port]
  BadRequestType,   // request-type other than 8001 or 1002
  DuplicateSource,  // a source named twice in `order`
  NoSource,         // `order` names none, or the file has no section
  NotInOrder,       // a section of a source that `order` leaves out
};

struct SourcesFileError {
  SourcesProblem problem = SourcesProblem::None;
  std::string key;  // as the file writes it: "kdniao.request-type", "order", "kuaidi10"
  int line = 0;     // 1-based; 0 when the fault is in no one place of the file
  int column = 0;
  std::string detail;
  PrivateFileProblem fileProblem = PrivateFileProblem::None;
  int systemError = 0;
};

struct SourcesLookup {
  bool found = false;                   // false: no file; the caller asks kuaidi100 alone
  std::vector<SourceSettings> sources;  // in the order they are asked; empty on an error
  SourcesFileError error;
};

// $XDG_CONFIG_HOME/parcora/sources.toml; nullopt when no folder says where.
std::optional<std::string> Config_SourcesFilePath();

SourcesLookup Config_ReadSourcesFile(const std::string& path);
// The same for a file's text (found is true).
SourcesLookup Config_ParseSources(std::string_view text);

struct SourcesText {
  std::string text;
  SourcesFileError error;  // sources that the file could not hold as they are
};

// The file's text for these sources, in the layout above: `order`, then one
// section per source in that order, each after a blank line, its keys in a
// fixed order, values written by toml++. Reading it back gives the same
// settings.
SourcesText Config_FormatSources(const std::vector<SourceSettings>& sources);

struct SourcesWrite {
  SourcesFileError error;  // the sources could not be written as they are
  PrivateFileWrite file;   // the file could not be written
};

// Writes the file as a private file (mode 0600, atomically).
SourcesWrite Config_WriteSourcesFile(const std::string& path,
                                     const std::vector<SourceSettings>& sources);
