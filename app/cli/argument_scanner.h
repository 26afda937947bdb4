#pragma once
// The one reading of a command line that both parcora-query's query and its
// watch commands share: "--name", "--name=value", "--name value", "-h", "--"
// ending the options, and plain words. What an option means is the caller's
// table; the scanner only finds the entry and its value.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "messages.h"

enum class ArgumentKind { None, Value };

// Each table entry has `name` (without "--"), `argument` and `valueName`.
// onWord gets every word that is not an option, onOption each option with
// its value (empty for a flag); either returns one line of error or nothing.
// Scanning stops at the first error, which is returned.
template <typename Entry>
std::string Cli_ScanArguments(std::span<const std::string> arguments, std::span<const Entry> table,
                              const std::function<std::string(std::string_view word)>& onWord,
                              const std::function<std::string(const Entry& entry,
                                                              std::string_view value)>& onOption) {
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    const bool looksLikeOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!looksLikeOption) {
      if (std::string error = onWord(argument); !error.empty()) return error;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h") argument = "--help";
    if (!argument.starts_with("--")) return Cli_Local("unknown option '%s'", {argument});

    std::string_view name = argument.substr(2);
    std::optional<std::string_view> inlineValue;
    if (auto equals = name.find('='); equals != std::string_view::npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const Entry* entry = nullptr;
    for (const Entry& candidate : table) {
      if (candidate.name == name) entry = &candidate;
    }
    if (!entry) return Cli_Local("unknown option '--%s'", {name});

    std::string_view value;
    if (entry->argument == ArgumentKind::Value) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return Cli_Local("--%s needs a value (%s)", {name, entry->valueName});
      }
    } else if (inlineValue) {
      return Cli_Local("--%s takes no value", {name});
    }
    if (std::string error = onOption(*entry, value); !error.empty()) return error;
  }
  return {};
}

// Whether "--help" or "-h" stands before any "--": asking for the usage
// always shows it, whatever else is wrong with the command line.
bool Cli_AsksForHelp(std::span<const std::string> arguments);

// One line of a usage text: the option and its value name, padded to
// `column` (or on a line of its own when longer), then its meaning in the
// user's language (each table marks it with CLI_MESSAGE).
std::string Cli_UsageLine(std::string_view name, ArgumentKind argument,
                          std::string_view valueName, std::string_view meaning, size_t column);
