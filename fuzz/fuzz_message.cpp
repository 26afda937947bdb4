// A pasted message and a trace entry read for numbers and pickup codes, on
// arbitrary bytes: what is found holds together (every paired code is among
// the codes given, every number matches a pattern, codes are ASCII), and the
// directory's lookups take the same bytes.
#include <algorithm>
#include <cstdlib>

#include "couriers/courier_directory.h"
#include "couriers/pickup_message.h"
#include "couriers/trace_pickup.h"
#include "couriers/tracking_number.h"

namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsGiven(const MessageReading& reading, const std::string& code) {
  return code.empty() || std::find(reading.pickupCodes.begin(), reading.pickupCodes.end(),
                                   code) != reading.pickupCodes.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CourierDirectory& directory = CourierDirectory::BuiltIn();

  MessageReading reading = Message_Read(text, directory);
  for (const std::string& code : reading.pickupCodes) {
    if (code.empty() || !IsAscii(code)) std::abort();
  }
  for (const NumberInMessage& number : reading.numbers) {
    if (!IsGiven(reading, number.pickupCode) || directory.Guess(number.number).empty())
      std::abort();
  }
  for (const TailInMessage& tail : reading.tails) {
    if (tail.pickupCode.empty() || !IsGiven(reading, tail.pickupCode)) std::abort();
  }

  bool waits = TraceEntry_WaitsForPickup(text);
  std::string code = TraceEntry_PickupCode(text);
  if (!IsAscii(code)) std::abort();
  (void)waits;

  const Courier* found = directory.Find(text);
  if (found && directory.Find(found->name) != found) std::abort();
  (void)directory.Search(text);
  (void)directory.Guess(TrackingNumber_Normalize(text));
  return 0;
}
