#include "watch_options.h"

#include <span>
#include <string_view>

#include "argument_scanner.h"
#include "cli_options.h"
#include "source_choice.h"

namespace {

// Which commands take an option: a bit per WatchCommand.
constexpr unsigned Bit(WatchCommand command) { return 1u << static_cast<unsigned>(command); }
constexpr unsigned AllCommands = Bit(WatchCommand::Add) | Bit(WatchCommand::List) |
                                 Bit(WatchCommand::Remove) | Bit(WatchCommand::History) |
                                 Bit(WatchCommand::Check) | Bit(WatchCommand::Export) |
                                 Bit(WatchCommand::Import);

using ApplyOption = void (*)(WatchOptions& options, std::string_view value, std::string& error);

struct OptionEntry {
  std::string_view name;  // without the leading "--"
  ArgumentKind argument;
  std::string_view valueName;
  unsigned commands;
  std::string_view meaning;
  ApplyOption apply;
};

constexpr OptionEntry optionTable[] = {
    {"db", ArgumentKind::Value, "PATH", AllCommands,
     "the watch list file (default $XDG_DATA_HOME/parcora/watch.sqlite3)",
     [](WatchOptions& options, std::string_view value, std::string& error) {
       if (value.empty()) error = "--db needs a file path";
       else options.database = std::string(value);
     }},
    {"name", ArgumentKind::Value, "TEXT", Bit(WatchCommand::Add),
     "add: a name to show instead of the number (\"\" clears it)",
     [](WatchOptions& options, std::string_view value, std::string&) {
       options.name = std::string(value);
     }},
    {"company", ArgumentKind::Value, "CODE", Bit(WatchCommand::Add),
     "add: query with this company code instead of detecting it (\"\" detects again)",
     [](WatchOptions& options, std::string_view value, std::string&) {
       options.company = std::string(value);
     }},
    {"phone", ArgumentKind::Value, "DIGITS", Bit(WatchCommand::Add),
     "add: the last four digits of the phone number some couriers ask for (\"\" clears them)",
     [](WatchOptions& options, std::string_view value, std::string& error) {
       if (!value.empty() && !Cli_IsPhoneDigits(value)) {
         error = "--phone takes exactly four digits, not '" + std::string(value) + "'";
         return;
       }
       options.phone = std::string(value);
     }},
    {"from-text", ArgumentKind::None, "", Bit(WatchCommand::Add),
     "add, instead of NUMBER: the numbers and pickup codes of a message on standard input",
     [](WatchOptions& options, std::string_view, std::string&) { options.fromText = true; }},
    {"json", ArgumentKind::None, "",
     Bit(WatchCommand::List) | Bit(WatchCommand::History) | Bit(WatchCommand::Check),
     "print one JSON document (UTF-8) instead of lines",
     [](WatchOptions& options, std::string_view, std::string&) { options.json = true; }},
    {"notify", ArgumentKind::None, "", Bit(WatchCommand::Check),
     "check: one desktop notification per parcel with new entries",
     [](WatchOptions& options, std::string_view, std::string&) { options.notify = true; }},
    {"source", ArgumentKind::Value, "NAME[,NAME...]", Bit(WatchCommand::Check),
     "check: the sources to ask, in order, as for a query",
     [](WatchOptions& options, std::string_view value, std::string& error) {
       if (auto sources = Cli_SourceNames(value, error)) options.sources = std::move(*sources);
     }},
    {"backend", ArgumentKind::Value, "web|official", Bit(WatchCommand::Check),
     "check: the one service to ask (default: as the sources file says)",
     [](WatchOptions& options, std::string_view value, std::string& error) {
       if (value == "web") options.backend = BackendChoice::Web;
       else if (value == "official") options.backend = BackendChoice::Official;
       else error = "--backend takes web or official, not '" + std::string(value) + "'";
     }},
    {"service", ArgumentKind::Value, "URL", Bit(WatchCommand::Check),
     "check: base address of the first source; no pause and no 30-minute floor for it",
     [](WatchOptions& options, std::string_view value, std::string& error) {
       options.service = Cli_ServiceAddress(value, error);
     }},
    {"format", ArgumentKind::Value, "json|csv", Bit(WatchCommand::Export),
     "export: JSON, which import reads back (default), or CSV for a spreadsheet",
     [](WatchOptions& options, std::string_view value, std::string& error) {
       if (value == "json") options.format = ExportFormat::Json;
       else if (value == "csv") options.format = ExportFormat::Csv;
       else error = "--format takes json or csv, not '" + std::string(value) + "'";
     }},
    {"help", ArgumentKind::None, "", AllCommands, "print this text and exit",
     [](WatchOptions& options, std::string_view, std::string&) { options.help = true; }},
};

// The word a command takes besides its options.
enum class Operand { None, Number, File, OptionalFile };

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

const CommandEntry* FindCommand(std::string_view name) {
  for (const CommandEntry& entry : commandTable) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Reads the command, its options and its number; stops at the first fault.
std::string ParseArguments(std::span<const std::string> arguments, WatchOptions& options) {
  if (arguments.empty()) {
    return "watch needs a command: add, list, remove, history, check, export or import";
  }
  const CommandEntry* command = FindCommand(arguments[0]);
  if (!command) {
    return "unknown watch command '" + arguments[0] +
           "' (add, list, remove, history, check, export or import)";
  }
  options.command = command->command;
  std::string_view commandName = command->name;

  const bool takesNumber = command->operand == Operand::Number;
  const bool takesFile = command->operand == Operand::File || command->operand == Operand::OptionalFile;
  bool haveNumber = false;
  bool haveFile = false;
  std::string error = Cli_ScanArguments<OptionEntry>(
      arguments.subspan(1), optionTable,
      [&](std::string_view word) -> std::string {
        if (takesFile) {
          if (haveFile) return "only one FILE may be given ('" + std::string(word) + "' is extra)";
          options.file = std::string(word);
          haveFile = true;
          return {};
        }
        if (!takesNumber) {
          return "watch " + std::string(commandName) + " takes no NUMBER ('" + std::string(word) +
                 "')";
        }
        if (haveNumber) return "only one NUMBER may be given ('" + std::string(word) + "' is extra)";
        options.number = std::string(word);
        haveNumber = true;
        return {};
      },
      [&](const OptionEntry& entry, std::string_view value) -> std::string {
        if (!(entry.commands & Bit(command->command))) {
          return "watch " + std::string(commandName) + " takes no --" + std::string(entry.name);
        }
        std::string fault;
        entry.apply(options, value, fault);
        return fault;
      });
  if (!error.empty()) return error;
  if (command->operand == Operand::File && !haveFile) {
    return "watch " + std::string(commandName) + " needs a FILE";
  }
  if (haveFile && options.file.empty()) return "FILE must not be empty";
  if (options.fromText) {
    if (haveNumber) return "watch add takes a NUMBER or --from-text, not both";
  } else if (takesNumber) {
    if (!haveNumber) {
      return "watch " + std::string(commandName) + " needs a NUMBER" +
             (command->command == WatchCommand::Add ? " (or --from-text)" : "");
    }
    if (options.number.empty()) return "NUMBER must not be empty";
    if (!Cli_IsUtf8(options.number)) return Cli_NotUtf8Number();
  }
  if (options.backend && !options.sources.empty()) {
    return "--source and --backend cannot both be given";
  }
  return {};
}

}  // namespace

WatchParseResult Cli_ParseWatch(const std::vector<std::string>& arguments) {
  WatchParseResult result;
  result.error = ParseArguments(arguments, result.options);
  if (result.options.help || Cli_AsksForHelp(arguments)) {
    result.options.help = true;
    result.error.clear();
  }
  return result;
}

std::string Cli_WatchUsageText() {
  std::string text =
      "Usage: parcora-query watch add NUMBER [--name TEXT] [--company CODE] [--phone DIGITS]\n"
      "                               [--from-text] (instead of NUMBER; reads standard input)\n"
      "       parcora-query watch list [--json]\n"
      "       parcora-query watch remove NUMBER\n"
      "       parcora-query watch history NUMBER [--json]\n"
      "       parcora-query watch check [--json] [--notify] [--source NAME[,NAME...]]\n"
      "                                 [--backend web|official] [--service URL]\n"
      "       parcora-query watch export [--format json|csv] [FILE]\n"
      "       parcora-query watch import FILE\n"
      "Every command also takes --db PATH.\n"
      "\n"
      "Keeps a list of parcels and every trace entry seen for them. 'check' queries the\n"
      "parcels that are not delivered and are due (every 30 minutes at most, longer after\n"
      "failures) and prints each new entry on one line: the name (or the number), the\n"
      "entry's time and its text, separated by tabs. A parcel whose courier is known (given\n"
      "with --company or learnt at an earlier check) costs one request. Adding a parcel that\n"
      "is there changes the fields given. To query a number that is itself \"watch\":\n"
      "parcora-query -- watch\n"
      "\n"
      "'add --from-text' reads a pasted message (an SMS, an order page; UTF-8, at most 1 MiB)\n"
      "and adds every tracking number in it, with the courier it is sure of and its pickup\n"
      "code; a code for a parcel named only by its last digits (顺丰*72778) goes to the one\n"
      "parcel on the list that ends so. --name, --company and --phone apply when the message\n"
      "names exactly one number.\n"
      "\n"
      "'export' writes every parcel with its whole history to FILE (readable by you alone)\n"
      "or to standard output: JSON, which 'import' reads back, or a CSV table for a\n"
      "spreadsheet. 'import' adds the parcels of a JSON export that are not on the list\n"
      "and merges those that are: every entry of both is kept once, and the list's name,\n"
      "courier and phone digits stay, the file's filling only what the list lacks. A file\n"
      "that is damaged or not an export changes nothing.\n"
      "\n";
  for (const OptionEntry& entry : optionTable) {
    text += Cli_UsageLine(entry.name, entry.argument, entry.valueName, entry.meaning, 22);
  }
  text +=
      "\n"
      "Exit status: 0 when done (check: every due parcel was queried), 1 when a check of\n"
      "a parcel failed, the parcel is not on the list, the watch list cannot be used or a\n"
      "file cannot be written or imported, 2 for a usage error.\n";
  return text;
}
