#include "window/clipboard_number.h"

#include <algorithm>

#include "couriers/courier_directory.h"
#include "couriers/pickup_message.h"
#include "couriers/tracking_number.h"

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::optional<ClipboardNumber> Window_ClipboardNumber(std::string_view utf8,
                                                      const CourierDirectory& directory) {
  if (utf8.size() > ClipboardLongestText) return std::nullopt;
  // A number copied on its own, spaces and hyphens included ("SF 1234 5678").
  const std::string whole = TrackingNumber_Normalize(utf8);
  if (!whole.empty() && std::all_of(whole.begin(), whole.end(), IsAsciiAlnum)) {
    const std::vector<CourierGuess> guesses = directory.Guess(whole);
    if (!guesses.empty()) {
      ClipboardNumber found{whole, {}, {}};
      if (guesses.front().sure) found.courier = guesses.front().courier->kuaidi100Code;
      return found;
    }
  }
  // A message that names numbers among other words (an SMS, an order page).
  MessageReading reading = Message_Read(utf8, directory);
  if (reading.numbers.empty()) return std::nullopt;
  NumberInMessage& first = reading.numbers.front();
  return ClipboardNumber{std::move(first.number), std::move(first.courier), std::move(first.pickupCode)};
}
