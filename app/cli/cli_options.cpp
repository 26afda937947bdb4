/*
 * Turns the arguments of a query command into CliOptions. ParseArguments hands optionTable to
 * Cli_ScanArguments, which calls each entry's apply handler with the option's value, and the one
 * plain word becomes the NUMBER. After the scan, ParseArguments checks the combinations that no
 * single option can see. Cli_Parse then lets any help request override every error. The same table
 * drives Cli_UsageText, so an option added to it is both parsed and listed. The validators for
 * sources, phone digits, UTF-8 and the service address are declared in the header so they can be
 * used outside this file.
 */
#include "cli_options.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "argument_scanner.h"
#include "messages.h"
#include "text/utf8.h"
#include "web/url.h"

namespace {

// Each handler stores its value or leaves one line in `error`.
using ApplyOption = void (*)(CliOptions& options, std::string_view value, std::string& error);

// One row of the option table: the scanner matches `name` and reads a value when `argument` is
// Value, the usage text prints name, valueName and meaning, and `apply` turns the value into a
// CliOptions field.
struct OptionEntry {
  std::string_view name;       // without the leading "--"
  ArgumentKind argument;
  std::string_view valueName;  // shown in the usage text
  std::string_view meaning;
  ApplyOption apply;
};

// Accepts only a whole decimal number above zero: "250" gives 250, while "", "0", "-5", "+5",
// "12ms" and a number too large for int (from_chars reports it out of range) give nothing.
std::optional<int> PositiveInteger(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (text.empty() || failure != std::errc() || stop != end || value <= 0) return std::nullopt;
  return value;
}

// The order here is the order of the usage text; each handler is a captureless lambda, so it
// converts to the ApplyOption function pointer and the table can stay constexpr.
constexpr OptionEntry optionTable[] = {
    {"service", ArgumentKind::Value, "URL",
     CLI_MESSAGE("base address of the first source asked (http or https, no path)"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       // On a bad address this stores no service and fills `error`, which ends the scan.
       options.service = Cli_ServiceAddress(value, error);
     }},
    {"source", ArgumentKind::Value, "NAME[,NAME...]",
     CLI_MESSAGE("the sources to ask, in order: kuaidi100, kdniao, kuaidi100-official"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       // Only a fully valid list is stored, and it replaces any earlier --source value rather than
       // adding to it.
       if (auto sources = Cli_SourceNames(value, error)) options.sources = std::move(*sources);
     }},
    {"backend", ArgumentKind::Value, "web|official",
     CLI_MESSAGE("kuaidi100's web endpoints (default) or its official query API (needs a key)"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       if (value == "web") options.backend = BackendChoice::Web;
       else if (value == "official") options.backend = BackendChoice::Official;
       else error = Cli_Local("--backend takes web or official, not '%s'", {value});
     }},
    {"company", ArgumentKind::Value, "COURIER",
     CLI_MESSAGE("skip detection: a courier's code at either service, its name or an alias "
                 "(顺丰, SF, shunfeng)"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       // An empty courier is refused here, though an empty NUMBER is allowed.
       if (value.empty()) error = Cli_Local("--company needs a courier");
       else options.company = std::string(value);
     }},
    {"phone", ArgumentKind::Value, "DIGITS",
     CLI_MESSAGE(
         "the last four digits of the sender's or recipient's phone, for couriers that ask"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       // "0123" is kept as text with its leading zero; "123" or "12a4" is refused.
       if (Cli_IsPhoneDigits(value)) options.phone = std::string(value);
       else error = Cli_Local("--phone takes exactly four digits, not '%s'", {value});
     }},
    {"method", ArgumentKind::Value, "1|2|both|none",
     CLI_MESSAGE("which extraction methods run (default 1)"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       if (value == "1") options.method = MethodChoice::One;
       else if (value == "2") options.method = MethodChoice::Two;
       else if (value == "both") options.method = MethodChoice::Both;
       else if (value == "none") options.method = MethodChoice::None;
       else error = Cli_Local("--method takes 1, 2, both or none, not '%s'", {value});
     }},
    {"encoding", ArgumentKind::Value, "utf-8|gbk",
     CLI_MESSAGE("encoding of the report on standard output (default utf-8)"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       if (value == "utf-8") options.encoding = OutputEncoding::Utf8;
       else if (value == "gbk") options.encoding = OutputEncoding::Gbk;
       else error = Cli_Local("--encoding takes utf-8 or gbk, not '%s'", {value});
     }},
    {"every", ArgumentKind::Value, "MS",
     CLI_MESSAGE("repeat the query every MS milliseconds, appending; the first run one period "
                 "after the start"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       // Zero is refused, since everyMilliseconds 0 means a single run without a timer.
       if (auto period = PositiveInteger(value)) options.everyMilliseconds = *period;
       else error = Cli_Local("--every takes a positive number of milliseconds, not '%s'", {value});
     }},
    {"count", ArgumentKind::Value, "N",
     CLI_MESSAGE("with --every: stop after N runs (default: run until Ctrl+C)"),
     [](CliOptions& options, std::string_view value, std::string& error) {
       if (auto runs = PositiveInteger(value)) options.count = *runs;
       else error = Cli_Local("--count takes a positive number of runs, not '%s'", {value});
     }},
    {"json", ArgumentKind::None, "",
     CLI_MESSAGE("print one JSON document (UTF-8) per run instead of the report"),
     [](CliOptions& options, std::string_view, std::string&) { options.json = true; }},
    {"help", ArgumentKind::None, "", CLI_MESSAGE("print this text and exit"),
     [](CliOptions& options, std::string_view, std::string&) { options.help = true; }},
};

// Reads the options and the one number; stops at the first fault.
std::string ParseArguments(std::span<const std::string> arguments, CliOptions& options) {
  // Set by the first plain word; the word callback refuses a second one, and the checks below
  // demand one unless help was asked.
  bool haveNumber = false;
  std::string error = Cli_ScanArguments<OptionEntry>(
      arguments, optionTable,
      [&](std::string_view word) -> std::string {
        if (haveNumber) return Cli_Local("only one NUMBER may be given ('%s' is extra)", {word});
        // A NUMBER that is not well-formed UTF-8 would reach the service as a different number, so
        // it is refused before any query.
        if (!Cli_IsUtf8(word)) return Cli_NotUtf8Number();
        options.number = std::string(word);
        haveNumber = true;
        return {};
      },
      [&](const OptionEntry& entry, std::string_view value) {
        std::string fault;
        // The handler reports through `fault`; a non-empty return makes Cli_ScanArguments stop and
        // hand it back as `error`.
        entry.apply(options, value, fault);
        return fault;
      });
  if (!error.empty()) return error;
  // With --help set, the missing NUMBER and the combination checks no longer matter, so the parse
  // ends without error.
  if (options.help) return {};
  if (!haveNumber) return Cli_Local("missing NUMBER (give \"\" to query the empty number)");
  // `count` is set only by --count, and everyMilliseconds stays 0 without --every, so this catches
  // --count given alone.
  if (options.count && options.everyMilliseconds == 0) return Cli_Local("--count needs --every");
  // --backend already chooses the single source, so giving both options is refused rather than
  // letting one silently win.
  if (options.backend && !options.sources.empty()) {
    return Cli_Local(
        "--source and --backend cannot both be given (--backend web is --source kuaidi100)");
  }
  return {};
}

}  // namespace

// Splits on commas and maps each piece through Source_FromName: "kuaidi100,kdniao" gives those two
// ids in order. An unknown piece quotes the whole value in the error, and a repeated piece names
// only that piece.
std::optional<std::vector<SourceId>> Cli_SourceNames(std::string_view value, std::string& error) {
  std::vector<SourceId> sources;
  std::string_view rest = value;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    const std::optional<SourceId> id = Source_FromName(name);
    if (!id) {
      error = Cli_Local(
          "--source takes kuaidi100, kdniao or kuaidi100-official, separated by commas, not '%s'",
          {value});
      return std::nullopt;
    }
    if (std::find(sources.begin(), sources.end(), *id) != sources.end()) {
      error = Cli_Local("--source names %s twice", {name});
      return std::nullopt;
    }
    sources.push_back(*id);
    // No comma left means this was the last name; otherwise the loop continues with the text after
    // the comma.
    if (comma == std::string_view::npos) return sources;
    rest.remove_prefix(comma + 1);
  }
}

bool Cli_IsPhoneDigits(std::string_view value) {
  return value.size() == 4 &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Cli_IsUtf8(std::string_view value) { return Utf8_IsWellFormed(value); }

std::string Cli_NotUtf8Number() {
  return Cli_Local("NUMBER holds bytes that are not UTF-8; it would be sent as another number");
}

std::optional<std::string> Cli_ServiceAddress(std::string_view value, std::string& error) {
  if (!Url_IsWebAddress(value)) {
    error = Cli_Local("--service needs an http:// or https:// address, not '%s'", {value});
    return std::nullopt;
  }
  std::string_view address = value;
  while (address.size() > 1 && address.back() == '/') address.remove_suffix(1);
  const size_t host = address.find("://") + 3;
  if (address.find_first_of("/?#", host) != std::string_view::npos) {
    error = Cli_Local(
        "--service takes the service's address without a path, query or fragment, not '%s'",
        {value});
    return std::nullopt;
  }
  return std::string(address);
}

CliParseResult Cli_Parse(const std::vector<std::string>& arguments) {
  CliParseResult result;
  result.error = ParseArguments(arguments, result.options);
  // ParseArguments stops at the first error, so a --help after a bad option never sets `help`.
  // Cli_AsksForHelp looks over the raw arguments, and either way the error is dropped so the usage
  // is shown.
  if (result.options.help || Cli_AsksForHelp(arguments)) {
    result.options.help = true;
    result.error.clear();
  }
  return result;
}

std::string Cli_UsageText() {
  // One message per paragraph, each ending in its line break.
  std::string text = Cli_Local(
      "Usage: parcora-query [--service URL] [--source NAME[,NAME...]] [--backend web|official]\n"
      "                     [--company COURIER] [--phone DIGITS] [--method 1|2|both|none]\n"
      "                     [--encoding utf-8|gbk] [--every MS [--count N]] [--json] NUMBER\n");
  text += "\n";
  text += Cli_Local(
      "Looks up a courier tracking number and prints the report the window would show.\n"
      "An empty NUMBER (\"\") queries the empty number; \"--\" ends the options.\n");
  text += "\n";
  for (const OptionEntry& entry : optionTable) {
    // Column 28 lines the meanings up; an option whose line reaches that width gets its meaning on
    // the next line.
    text += Cli_UsageLine(entry.name, entry.argument, entry.valueName, entry.meaning, 28);
  }
  text += "\n";
  text += Cli_Local(
      "When the error text is written, standard error says why in one line.\n"
      "Without --source or --backend the sources are those of\n"
      "$XDG_CONFIG_HOME/parcora/sources.toml, in its order, or else kuaidi100 alone;\n"
      "when a source fails the next is asked, and each failure is said on standard error.\n"
      "Against the built-in services --every is at least 30000 ms (1800000 ms with\n"
      "kuaidi100-official); after a failed run the next waits twice as long (at most an\n"
      "hour), and the runs end by themselves once the parcel is delivered.\n");
  text += "\n";
  text += Cli_Local(
      "The official API reads its account from the sources file, or else from\n"
      "PARCORA_KD100_CUSTOMER and PARCORA_KD100_KEY, or else from\n"
      "$XDG_CONFIG_HOME/parcora/official-api (lines customer=... and key=...), which only\n"
      "its owner may read.\n");
  text += "\n";
  text += Cli_Local(
      "The couriers --company knows are listed by 'parcora-query couriers [--json] [--names]'.\n");
  text += "\n";
  text += Cli_Local(
      "Exit status: 0 when a source answered, 1 when none did (the error text was written,\n"
      "the service refused this client, or the reply was not the service's JSON; after\n"
      "--every, the last run decides), 2 for a usage error.\n");
  return text;
}
