/*
 * Parses the arguments after "watch" into WatchOptions and builds the usage text from the same
 * tables. The first word is looked up in commandTable. Cli_ScanArguments then goes through the
 * rest with two callbacks: one takes the operand words, and the other checks an option's command
 * bitmask before its apply function writes into the options or reports a fault. Rules that depend
 * on the whole command line are checked after the scan. Cli_ParseWatch finally lets a request for
 * help override any fault.
 */
#include "watch_options.h"

#include <span>
#include <string_view>

#include "argument_scanner.h"
#include "cli_options.h"
#include "messages.h"
#include "source_choice.h"

namespace {

// Which commands take an option: a bit per WatchCommand.
constexpr unsigned Bit(WatchCommand command) { return 1u << static_cast<unsigned>(command); }
// The mask for options every command takes. A WatchCommand missing from this mask would have --db
// and --help refused for it.
constexpr unsigned AllCommands = Bit(WatchCommand::Add) | Bit(WatchCommand::List) |
                                 Bit(WatchCommand::Remove) | Bit(WatchCommand::History) |
                                 Bit(WatchCommand::Check) | Bit(WatchCommand::Export) |
                                 Bit(WatchCommand::Import);

using ApplyOption = void (*)(WatchOptions& options, std::string_view value, std::string& error);

// One row per option. `commands` is a mask of Bit values saying which commands accept the option.
// `apply` writes the value into WatchOptions, or puts a message in its error argument.
struct OptionEntry {
  std::string_view name;  // without the leading "--"
  ArgumentKind argument;
  std::string_view valueName;
  unsigned commands;
  std::string_view meaning;
  ApplyOption apply;
};

// The rows appear in the usage text in this order. The lambdas capture nothing, so each converts
// to an ApplyOption pointer and the table can be constexpr.
constexpr OptionEntry optionTable[] = {
    {"db", ArgumentKind::Value, "PATH", AllCommands,
     CLI_MESSAGE("the watch list file (default $XDG_DATA_HOME/parcora/watch.sqlite3)"),
     [](WatchOptions& options, std::string_view value, std::string& error) {
       // A --db with an empty value is a fault. An empty --name, --company or --phone is not a
       // fault.
       if (value.empty()) error = Cli_Local("--db needs a file path");
       else options.database = std::string(value);
     }},
    {"name", ArgumentKind::Value, "TEXT", Bit(WatchCommand::Add),
     CLI_MESSAGE("add: a name to show instead of the number (\"\" clears it)"),
     [](WatchOptions& options, std::string_view value, std::string&) {
       // An empty value is still stored, so an empty --name counts as given, unlike an absent
       // option.
       options.name = std::string(value);
     }},
    {"company", ArgumentKind::Value, "CODE", Bit(WatchCommand::Add),
     CLI_MESSAGE("add: query with this company code instead of detecting it (\"\" detects again)"),
     [](WatchOptions& options, std::string_view value, std::string&) {
       options.company = std::string(value);
     }},
    {"phone", ArgumentKind::Value, "DIGITS", Bit(WatchCommand::Add),
     CLI_MESSAGE(
         "add: the last four digits of the phone number some couriers ask for (\"\" clears them)"),
     [](WatchOptions& options, std::string_view value, std::string& error) {
       // An empty value passes the check. A rejected value leaves options.phone as it was.
       if (!value.empty() && !Cli_IsPhoneDigits(value)) {
         error = Cli_Local("--phone takes exactly four digits, not '%s'", {value});
         return;
       }
       options.phone = std::string(value);
     }},
    {"from-text", ArgumentKind::None, "", Bit(WatchCommand::Add),
     CLI_MESSAGE(
         "add, instead of NUMBER: the numbers and pickup codes of a message on standard input"),
     [](WatchOptions& options, std::string_view, std::string&) { options.fromText = true; }},
    {"json", ArgumentKind::None, "",
     Bit(WatchCommand::List) | Bit(WatchCommand::History) | Bit(WatchCommand::Check),
     CLI_MESSAGE("print one JSON document (UTF-8) instead of lines"),
     [](WatchOptions& options, std::string_view, std::string&) { options.json = true; }},
    {"notify", ArgumentKind::None, "", Bit(WatchCommand::Check),
     CLI_MESSAGE("check: one desktop notification per parcel with new entries"),
     [](WatchOptions& options, std::string_view, std::string&) { options.notify = true; }},
    {"source", ArgumentKind::Value, "NAME[,NAME...]", Bit(WatchCommand::Check),
     CLI_MESSAGE("check: the sources to ask, in order, as for a query"),
     [](WatchOptions& options, std::string_view value, std::string& error) {
       // options.sources is replaced only when Cli_SourceNames returns names.
       if (auto sources = Cli_SourceNames(value, error)) options.sources = std::move(*sources);
     }},
    {"backend", ArgumentKind::Value, "web|official", Bit(WatchCommand::Check),
     CLI_MESSAGE("check: the one service to ask (default: as the sources file says)"),
     [](WatchOptions& options, std::string_view value, std::string& error) {
       // Only the exact, lowercase words are accepted.
       if (value == "web") options.backend = BackendChoice::Web;
       else if (value == "official") options.backend = BackendChoice::Official;
       else error = Cli_Local("--backend takes web or official, not '%s'", {value});
     }},
    {"service", ArgumentKind::Value, "URL", Bit(WatchCommand::Check),
     CLI_MESSAGE("check: base address of the first source; no pause and no 30-minute floor for it"),
     [](WatchOptions& options, std::string_view value, std::string& error) {
       // Cli_ServiceAddress both gives the value to store and fills `error`.
       options.service = Cli_ServiceAddress(value, error);
     }},
    {"format", ArgumentKind::Value, "json|csv", Bit(WatchCommand::Export),
     CLI_MESSAGE("export: JSON, which import reads back (default), or CSV for a spreadsheet"),
     [](WatchOptions& options, std::string_view value, std::string& error) {
       if (value == "json") options.format = ExportFormat::Json;
       else if (value == "csv") options.format = ExportFormat::Csv;
       else error = Cli_Local("--format takes json or csv, not '%s'", {value});
     }},
    {"help", ArgumentKind::None, "", AllCommands, CLI_MESSAGE("print this text and exit"),
     [](WatchOptions& options, std::string_view, std::string&) { options.help = true; }},
};

// The word a command takes besides its options.
enum class Operand { None, Number, File, OptionalFile };

// Ties each command word to its WatchCommand and to the kind of operand it expects.
struct CommandEntry {
  std::string_view name;
  WatchCommand command;
  Operand operand;
};

constexpr CommandEntry commandTable[] = {
    {"add", WatchCommand::Add, Operand::Number},
    {"list", WatchCommand::List, Operand::None},
    {"remove", WatchCommand::Remove, Operand::Number},
    {"history", WatchCommand::History, Operand::Number},
    {"check", WatchCommand::Check, Operand::None},
    {"export", WatchCommand::Export, Operand::OptionalFile},
    {"import", WatchCommand::Import, Operand::File},
};

// A linear scan that returns the first row whose name matches exactly. An unknown word gives null.
const CommandEntry* FindCommand(std::string_view name) {
  for (const CommandEntry& entry : commandTable) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Reads the command, its options and its number; stops at the first fault.
std::string ParseArguments(std::span<const std::string> arguments, WatchOptions& options) {
  if (arguments.empty()) {
    return Cli_Local("watch needs a command: add, list, remove, history, check, export or import");
  }
  // Only the first word can be the command, and options before it are not accepted.
  const CommandEntry* command = FindCommand(arguments[0]);
  if (!command) {
    return Cli_Local("unknown watch command '%s' (add, list, remove, history, check, export or import)",
                     {arguments[0]});
  }
  // The command is set before the scan, because the option callback compares each option's mask
  // with it.
  options.command = command->command;
  std::string_view commandName = command->name;

  const bool takesNumber = command->operand == Operand::Number;
  // Export's file is optional and import's is required. Both are taken by the same path here, and
  // only import is checked for a missing file after the scan.
  const bool takesFile = command->operand == Operand::File || command->operand == Operand::OptionalFile;
  bool haveNumber = false;
  bool haveFile = false;
  // The scan starts after the command word. The first non-empty message a callback returns becomes
  // the result.
  std::string error = Cli_ScanArguments<OptionEntry>(
      arguments.subspan(1), optionTable,
      [&](std::string_view word) -> std::string {
        // For export and import, any word that is not an option is the FILE. A second such word is
        // a fault.
        if (takesFile) {
          if (haveFile) return Cli_Local("only one FILE may be given ('%s' is extra)", {word});
          options.file = std::string(word);
          haveFile = true;
          return {};
        }
        // Commands with Operand::None refuse any extra word, naming both the command and the word.
        if (!takesNumber) {
          return Cli_Local("watch %s takes no NUMBER ('%s')", {commandName, word});
        }
        if (haveNumber) return Cli_Local("only one NUMBER may be given ('%s' is extra)", {word});
        options.number = std::string(word);
        haveNumber = true;
        return {};
      },
      [&](const OptionEntry& entry, std::string_view value) -> std::string {
        // For example, `watch list --notify` is refused with "watch list takes no --notify",
        // because the mask for --notify holds only Check.
        if (!(entry.commands & Bit(command->command))) {
          return Cli_Local("watch %s takes no --%s", {commandName, entry.name});
        }
        std::string fault;
        // The option's own fault, if it has one. An empty string lets the scan go on.
        entry.apply(options, value, fault);
        return fault;
      });
  if (!error.empty()) return error;
  // Only Operand::File requires the word, so `watch export` with no FILE is accepted.
  if (command->operand == Operand::File && !haveFile) {
    return Cli_Local("watch %s needs a FILE", {commandName});
  }
  // The word was given but was empty, as with "".
  if (haveFile && options.file.empty()) return Cli_Local("FILE must not be empty");
  // Only add accepts --from-text. With it set, the number checks below are skipped and no NUMBER
  // is needed.
  if (options.fromText) {
    if (haveNumber) return Cli_Local("watch add takes a NUMBER or --from-text, not both");
  } else if (takesNumber) {
    if (!haveNumber) {
      if (command->command == WatchCommand::Add) {
        return Cli_Local("watch %s needs a NUMBER (or --from-text)", {commandName});
      }
      return Cli_Local("watch %s needs a NUMBER", {commandName});
    }
    // A NUMBER that is given must be non-empty and valid UTF-8.
    if (options.number.empty()) return Cli_Local("NUMBER must not be empty");
    if (!Cli_IsUtf8(options.number)) return Cli_NotUtf8Number();
  }
  // This check comes last, so any earlier fault is reported first.
  if (options.backend && !options.sources.empty()) {
    return Cli_Local("--source and --backend cannot both be given");
  }
  // An empty string means the arguments were understood.
  return {};
}

}  // namespace

WatchParseResult Cli_ParseWatch(const std::vector<std::string>& arguments) {
  WatchParseResult result;
  result.error = ParseArguments(arguments, result.options);
  // Cli_AsksForHelp looks at the raw arguments, so help still wins when ParseArguments returned
  // before applying --help, as for an unknown command.
  if (result.options.help || Cli_AsksForHelp(arguments)) {
    result.options.help = true;
    result.error.clear();
  }
  return result;
}

std::string Cli_WatchUsageText() {
  // One message per paragraph, each ending in its line break.
  std::string text = Cli_Local(
      "Usage: parcora-query watch add NUMBER [--name TEXT] [--company CODE] [--phone DIGITS]\n"
      "                               [--from-text] (instead of NUMBER; reads standard input)\n"
      "       parcora-query watch list [--json]\n"
      "       parcora-query watch remove NUMBER\n"
      "       parcora-query watch history NUMBER [--json]\n"
      "       parcora-query watch check [--json] [--notify] [--source NAME[,NAME...]]\n"
      "                                 [--backend web|official] [--service URL]\n"
      "       parcora-query watch export [--format json|csv] [FILE]\n"
      "       parcora-query watch import FILE\n"
      "Every command also takes --db PATH.\n");
  text += "\n";
  text += Cli_Local(
      "Keeps a list of parcels and every trace entry seen for them. 'check' queries the\n"
      "parcels that are not delivered and are due (every 30 minutes at most, longer after\n"
      "failures) and prints each new entry on one line: the name (or the number), the\n"
      "entry's time and its text, separated by tabs. A parcel whose courier is known (given\n"
      "with --company or learnt at an earlier check) costs one request. Adding a parcel that\n"
      "is there changes the fields given. To query a number that is itself \"watch\":\n"
      "parcora-query -- watch\n");
  text += "\n";
  text += Cli_Local(
      "'add --from-text' reads a pasted message (an SMS, an order page; UTF-8, at most 1 MiB)\n"
      "and adds every tracking number in it, with the courier it is sure of and its pickup\n"
      "code; a code for a parcel named only by its last digits (顺丰*72778) goes to the one\n"
      "parcel on the list that ends so. --name, --company and --phone apply when the message\n"
      "names exactly one number.\n");
  text += "\n";
  text += Cli_Local(
      "'export' writes every parcel with its whole history to FILE (readable by you alone)\n"
      "or to standard output: JSON, which 'import' reads back, or a CSV table for a\n"
      "spreadsheet. 'import' adds the parcels of a JSON export that are not on the list\n"
      "and merges those that are: every entry of both is kept once, and the list's name,\n"
      "courier and phone digits stay, the file's filling only what the list lacks. A file\n"
      "that is damaged or not an export changes nothing.\n");
  text += "\n";
  // One line per option in table order, each showing its value name and meaning.
  for (const OptionEntry& entry : optionTable) {
    text += Cli_UsageLine(entry.name, entry.argument, entry.valueName, entry.meaning, 22);
  }
  text += "\n";
  // This paragraph describes the statuses returned by Cli_RunWatch and the functions it calls.
  text += Cli_Local(
      "Exit status: 0 when done (check: every due parcel was queried), 1 when a check of\n"
      "a parcel failed, the parcel is not on the list, the watch list cannot be used or a\n"
      "file cannot be written or imported, 2 for a usage error.\n");
  return text;
}
