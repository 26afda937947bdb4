/*
 * Turns a pasted message into watch-list additions and reports on them. Cli_ReadWatchMessage reads
 * standard input, refuses text that is not UTF-8, runs Message_Read, and checks the per-number
 * options against the reading, all before any store is opened. Cli_AddFromMessage then passes the
 * reading to Watch_AddFromMessage. What was added or attached goes to standard output in one
 * write; each code that went nowhere is then reported on standard error.
 */
#include "watch_from_text.h"

#include "console_input.h"
#include "console_output.h"
#include "couriers/courier_directory.h"
#include "messages.h"
#include "terminal_text.h"
#include "text/utf8.h"
#include "watch/watch_message.h"
#include "watch_output.h"

namespace {

constexpr int StatusDone = 0;
constexpr int StatusFailed = 1;
constexpr int StatusUsageError = 2;

// "added NUMBER (courier)", or the same without a courier.
std::string NumberLine(const MessageNumberAdded& number) {
  // Any outcome other than Added is reported as an update.
  const bool added = number.outcome == AddOutcome::Added;
  if (number.courier.empty()) {
    return added ? Cli_Local("added %s\n", {number.number})
                 : Cli_Local("updated %s\n", {number.number});
  }
  const std::string courier = Cli_WatchCompanyText(number.courier);
  return added ? Cli_Local("added %s (%s)\n", {number.number, courier})
               : Cli_Local("updated %s (%s)\n", {number.number, courier});
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  // An empty vector gives an empty string; otherwise the texts are separated by ", ", as in "1234,
  // 5678".
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
  return joined;
}

// "a 顺丰速运 parcel whose number ends in 72778"
std::string TailText(const TailInMessage& tail) {
  if (tail.courier.empty()) return Cli_Local("a parcel whose number ends in %s", {tail.tailDigits});
  return Cli_Local("a %s parcel whose number ends in %s",
                   {Cli_WatchCompanyText(tail.courier), tail.tailDigits});
}

}  // namespace

std::optional<MessageReading> Cli_ReadWatchMessage(const WatchOptions& options, int& status) {
  std::string error;
  std::optional<std::string> text = Cli_ReadStandardInput(WatchMessageLimit, error);
  if (!text) {
    Cli_Say(Cli_Local("%s; nothing was added", {error}));
    status = StatusFailed;
    return std::nullopt;
  }
  // A text that Utf8_Repaired would change is refused whole, rather than being read with
  // replacement characters in it.
  if (Utf8_Repaired(*text) != *text) {
    Cli_Say(Cli_Local("the text on standard input is not UTF-8; nothing was added"));
    status = StatusFailed;
    return std::nullopt;
  }
  MessageReading reading = Message_Read(*text, CourierDirectory::BuiltIn());
  // Each of the three options is checked on its own. The first one given while the reading has
  // other than one number ends the read. For example, --phone with two numbers in the text gives
  // "--phone goes with one tracking number, and the text names 2", and so does a text with no
  // number at all, which names 0.
  for (const auto& [given, option] : {std::pair{options.name.has_value(), "--name"},
                                      std::pair{options.company.has_value(), "--company"},
                                      std::pair{options.phone.has_value(), "--phone"}}) {
    if (given && reading.numbers.size() != 1) {
      Cli_Say(Cli_Local(
          "%s goes with one tracking number, and the text names %s; nothing was added (see watch "
          "--help)",
          {option, std::to_string(reading.numbers.size())}));
      // This is a usage error, not a failure, so the watch command exits with 2.
      status = StatusUsageError;
      return std::nullopt;
    }
  }
  return reading;
}

int Cli_AddFromMessage(WatchStore& store, const MessageReading& reading,
                       const WatchOptions& options, int64_t now) {
  const MessageAdded added =
      Watch_AddFromMessage(store, reading, {options.name, options.company, options.phone},
                           CourierDirectory::BuiltIn(), now);
  std::string lines;
  // The pickup code line, when a number has a code, follows right after that number's own line.
  for (const MessageNumberAdded& number : added.numbers) {
    lines += NumberLine(number);
    if (!number.pickupCode.empty()) {
      lines += Cli_Local("pickup code %s for %s\n", {number.pickupCode, number.number});
    }
  }
  for (const MessageTailCode& code : added.tailCodes) {
    if (code.Attached()) {
      // An attached code names the first number in `matching`. That number is passed through
      // Cli_TerminalSafe before it is written to standard output.
      lines += Cli_Local("pickup code %s for %s\n",
                         {code.tail.pickupCode, Cli_TerminalSafe(code.matching.front())});
    }
  }
  // All the standard output lines are written before any message on standard error.
  Cli_Write(lines);
  for (const MessageTailCode& code : added.tailCodes) {
    if (code.Attached()) continue;
    if (code.matching.empty()) {
      Cli_Say(Cli_Local(
          "pickup code %s is for %s, and the watch list has none; it was attached to none",
          {code.tail.pickupCode, TailText(code.tail)}));
    } else {
      Cli_Say(Cli_Local(
          "pickup code %s is for %s, and the watch list has %s (%s); it was attached to none",
          {code.tail.pickupCode, TailText(code.tail), std::to_string(code.matching.size()),
           Joined(code.matching)}));
    }
  }
  if (!added.unpairedCodes.empty()) {
    // The wording is chosen by count: one code gives "pickup code", two or more give "pickup
    // codes", with all of them joined by commas.
    const char* unpaired =
        added.unpairedCodes.size() == 1
            ? CLI_MESSAGE("pickup code %s: the text does not say which parcel they are for; "
                          "attached to none")
            : CLI_MESSAGE("pickup codes %s: the text does not say which parcel they are for; "
                          "attached to none");
    Cli_Say(Cli_Local(unpaired, {Joined(added.unpairedCodes)}));
  }
  // This line is only a hint. The exit status below still depends only on whether anything
  // changed.
  if (reading.numbers.empty() && reading.pickupCodes.empty()) {
    Cli_Say(Cli_Local("the text names no tracking number and gives no pickup code"));
  }
  return added.AnyChange() ? StatusDone : StatusFailed;
}
