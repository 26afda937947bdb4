#include "watch_from_text.h"

#include "console_input.h"
#include "console_output.h"
#include "couriers/courier_directory.h"
#include "terminal_text.h"
#include "text/utf8.h"
#include "watch/watch_message.h"
#include "watch_output.h"

namespace {

constexpr int StatusDone = 0;
constexpr int StatusFailed = 1;
constexpr int StatusUsageError = 2;

std::string CourierText(const std::string& kuaidi100Code) {
  return kuaidi100Code.empty() ? std::string() : " (" + Cli_WatchCompanyText(kuaidi100Code) + ")";
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
  return joined;
}

// "a 顺丰速运 parcel whose number ends in 72778"
std::string TailText(const TailInMessage& tail) {
  return (tail.courier.empty() ? std::string("a parcel")
                               : "a " + Cli_WatchCompanyText(tail.courier) + " parcel") +
         " whose number ends in " + tail.tailDigits;
}

}  // namespace

std::optional<MessageReading> Cli_ReadWatchMessage(const WatchOptions& options, int& status) {
  std::string error;
  std::optional<std::string> text = Cli_ReadStandardInput(WatchMessageLimit, error);
  if (!text) {
    Cli_Say(error + "; nothing was added");
    status = StatusFailed;
    return std::nullopt;
  }
  if (Utf8_Repaired(*text) != *text) {
    Cli_Say("the text on standard input is not UTF-8; nothing was added");
    status = StatusFailed;
    return std::nullopt;
  }
  MessageReading reading = Message_Read(*text, CourierDirectory::BuiltIn());
  for (const auto& [given, option] : {std::pair{options.name.has_value(), "--name"},
                                      std::pair{options.company.has_value(), "--company"},
                                      std::pair{options.phone.has_value(), "--phone"}}) {
    if (given && reading.numbers.size() != 1) {
      Cli_Say(std::string(option) + " goes with one tracking number, and the text names " +
              std::to_string(reading.numbers.size()) + "; nothing was added (see watch --help)");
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
  for (const MessageNumberAdded& number : added.numbers) {
    lines += (number.outcome == AddOutcome::Added ? "added " : "updated ") + number.number +
             CourierText(number.courier) + "\n";
    if (!number.pickupCode.empty()) {
      lines += "pickup code " + number.pickupCode + " for " + number.number + "\n";
    }
  }
  for (const MessageTailCode& code : added.tailCodes) {
    if (code.Attached()) {
      lines += "pickup code " + code.tail.pickupCode + " for " +
               Cli_TerminalSafe(code.matching.front()) + "\n";
    }
  }
  Cli_Write(lines);
  for (const MessageTailCode& code : added.tailCodes) {
    if (code.Attached()) continue;
    std::string said = "pickup code " + code.tail.pickupCode + " is for " + TailText(code.tail) +
                       ", and the watch list has ";
    if (code.matching.empty()) {
      said += "none";
    } else {
      said += std::to_string(code.matching.size()) + " (" + Joined(code.matching) + ")";
    }
    Cli_Say(said + "; it was attached to none");
  }
  if (!added.unpairedCodes.empty()) {
    Cli_Say((added.unpairedCodes.size() == 1 ? "pickup code " : "pickup codes ") +
            Joined(added.unpairedCodes) +
            ": the text does not say which parcel they are for; attached to none");
  }
  if (reading.numbers.empty() && reading.pickupCodes.empty()) {
    Cli_Say("the text names no tracking number and gives no pickup code");
  }
  return added.AnyChange() ? StatusDone : StatusFailed;
}
