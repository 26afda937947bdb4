/*
 * Runs the couriers subcommand. Its three flags go through the shared Cli_ScanArguments, with each
 * flag's handler adjusting CouriersOptions. The built-in CourierDirectory is then rendered by
 * Table, Json or Names and written to standard output. A help request wins over any usage error;
 * otherwise a usage error goes to standard error with exit status 2. All three renderings follow
 * the directory's own order.
 */
#include "couriers_command.h"

#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string_view>

#include "argument_scanner.h"
#include "console_output.h"
#include "couriers/courier_directory.h"
#include "messages.h"

namespace {

constexpr int StatusDone = 0;
constexpr int StatusUsageError = 2;

enum class Listing { Table, Json, Names };

struct CouriersOptions {
  Listing listing = Listing::Table;
  bool help = false;
};

using ApplyOption = void (*)(CouriersOptions& options, std::string& error);

struct OptionEntry {
  std::string_view name;
  ArgumentKind argument;
  std::string_view valueName;
  std::string_view meaning;
  ApplyOption apply;
};

void Choose(CouriersOptions& options, Listing listing, std::string& error) {
  // Table is the default, so only a switch from one of the other two to a different one is
  // refused: "--json --json" passes, "--json --names" fails.
  if (options.listing != Listing::Table && options.listing != listing) {
    error = Cli_Local("--json and --names cannot both be given");
    return;
  }
  options.listing = listing;
}

constexpr OptionEntry optionTable[] = {
    {"json", ArgumentKind::None, "", CLI_MESSAGE("one JSON document (UTF-8) instead of the table"),
     [](CouriersOptions& options, std::string& error) { Choose(options, Listing::Json, error); }},
    {"names", ArgumentKind::None, "",
     CLI_MESSAGE("every code, name and alias --company takes, one per line"),
     [](CouriersOptions& options, std::string& error) { Choose(options, Listing::Names, error); }},
    {"help", ArgumentKind::None, "", CLI_MESSAGE("print this text and exit"),
     [](CouriersOptions& options, std::string&) { options.help = true; }},
};

std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += separator;
    joined += item;
  }
  return joined;
}

std::string Table(const std::vector<Courier>& couriers) {
  std::string text = Cli_Local("KUAIDI100\tKDNIAO\tNAME\tASKS FOR PHONE\tALIASES\n");
  const std::string yes = Cli_Local("yes");
  const std::string no = Cli_Local("no");
  for (const Courier& courier : couriers) {
    // Columns are tab-separated; a courier without a kdniao code shows "-" in that column, and its
    // aliases are joined by ", ".
    text += courier.kuaidi100Code + "\t" + (courier.kdniaoCode.empty() ? "-" : courier.kdniaoCode) +
            "\t" + courier.name + "\t" + (courier.asksForPhone ? yes : no) + "\t" +
            Joined(courier.aliases, ", ") + "\n";
  }
  return text;
}

std::string Json(const std::vector<Courier>& couriers) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Courier& courier : couriers) {
    nlohmann::ordered_json item;
    item["kuaidi100"] = courier.kuaidi100Code;
    // An empty kdniao code becomes JSON null rather than an empty string; ordered_json keeps the
    // keys in the order they are set.
    item["kdniao"] = courier.kdniaoCode.empty() ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(courier.kdniaoCode);
    item["name"] = courier.name;
    item["aliases"] = courier.aliases;
    item["asksForPhone"] = courier.asksForPhone;
    list.push_back(std::move(item));
  }
  return nlohmann::ordered_json{{"couriers", std::move(list)}}.dump() + "\n";
}

// Each word once, in the directory's order.
std::string Names(const std::vector<Courier>& couriers) {
  std::string text;
  std::set<std::string> seen;
  auto add = [&](const std::string& word) {
    // seen.insert(...).second is false for a word already printed, so a code that doubles as a
    // name or alias appears once, in its first place; empty words are skipped.
    if (!word.empty() && seen.insert(word).second) text += word + "\n";
  };
  for (const Courier& courier : couriers) {
    add(courier.kuaidi100Code);
    add(courier.kdniaoCode);
    add(courier.name);
    for (const std::string& alias : courier.aliases) add(alias);
  }
  return text;
}

}  // namespace

std::string Cli_CouriersUsageText() {
  std::string text = Cli_Local("Usage: parcora-query couriers [--json] [--names]\n");
  text += "\n";
  text += Cli_Local(
      "Lists the couriers Parcora knows: each one's code at kuaidi100 and at kdniao, its\n"
      "name, whether a query needs phone digits, and its aliases. --company takes any of\n"
      "the codes, the name or an alias.\n");
  text += "\n";
  for (const OptionEntry& entry : optionTable) {
    text += Cli_UsageLine(entry.name, entry.argument, entry.valueName, entry.meaning, 12);
  }
  return text;
}

int Cli_RunCouriers(const std::vector<std::string>& arguments) {
  CouriersOptions options;
  std::string error = Cli_ScanArguments<OptionEntry>(
      arguments, optionTable,
      [](std::string_view word) -> std::string {
        return Cli_Local("couriers takes no NUMBER ('%s')", {word});
      },
      [&](const OptionEntry& entry, std::string_view) {
        std::string fault;
        entry.apply(options, fault);
        return fault;
      });
  // Checked before the error, so "couriers --bogus --help" prints the usage and returns 0; the
  // raw-argument check catches a --help that the scan never reached.
  if (options.help || Cli_AsksForHelp(arguments)) {
    Cli_Write(Cli_CouriersUsageText());
    return StatusDone;
  }
  if (!error.empty()) {
    // The error line points to the subcommand's own help, and the exit status marks a usage error.
    Cli_Say(Cli_Local("%s (see couriers --help)", {error}));
    return StatusUsageError;
  }
  // BuiltIn() is returned by reference, and the listing only reads the couriers, so no copy of the
  // vector is made here.
  const std::vector<Courier>& couriers = CourierDirectory::BuiltIn().Couriers();
  switch (options.listing) {
    case Listing::Table: Cli_Write(Table(couriers)); break;
    case Listing::Json: Cli_Write(Json(couriers)); break;
    case Listing::Names: Cli_Write(Names(couriers)); break;
  }
  return StatusDone;
}
