/*
 * Applies a parsed message to the store in three passes. Each full number is added or updated with
 * the message's courier and pickup code. Each tail code is matched against the numbers on the list
 * that end in its digits, and is attached only on a single match. Codes tied to no number or tail
 * are collected as unpaired.
 */
#include "watch/watch_message.h"

#include <algorithm>

#include "couriers/courier_directory.h"

namespace {

bool IsCourier(const CourierDirectory& directory, const std::string& company,
               const std::string& kuaidi100Code) {
  const Courier* known = directory.Find(company);
  // A company the directory does not know is compared with the code as it is given.
  return known ? known->kuaidi100Code == kuaidi100Code : company == kuaidi100Code;
}

// Whether a parcel on the list can be one of this courier's: its known
// courier is that one, or, with none known yet, its number has the shape of
// that courier's numbers.
bool CanBeOf(const CourierDirectory& directory, const ParcelEnding& parcel,
             const std::string& kuaidi100Code) {
  // A tail whose message names no courier can belong to any parcel.
  if (kuaidi100Code.empty()) return true;
  if (!parcel.knownCompany.empty()) return IsCourier(directory, parcel.knownCompany, kuaidi100Code);
  const std::vector<CourierGuess> guesses = directory.Guess(parcel.number);
  return std::any_of(guesses.begin(), guesses.end(), [&](const CourierGuess& guess) {
    return guess.courier->kuaidi100Code == kuaidi100Code;
  });
}

bool Paired(const MessageReading& reading, const std::string& code) {
  for (const NumberInMessage& number : reading.numbers) {
    if (number.pickupCode == code) return true;
  }
  for (const TailInMessage& tail : reading.tails) {
    if (tail.pickupCode == code) return true;
  }
  return false;
}

}  // namespace

bool MessageAdded::AnyChange() const {
  return !numbers.empty() ||
         std::any_of(tailCodes.begin(), tailCodes.end(),
                     [](const MessageTailCode& code) { return code.Attached(); });
}

MessageAdded Watch_AddFromMessage(WatchStore& store, const MessageReading& reading,
                                  const ParcelChanges& forTheNumber,
                                  const CourierDirectory& directory, int64_t now) {
  MessageAdded added;
  for (const NumberInMessage& number : reading.numbers) {
    // The user's changes go only to a lone number; with two or more numbers, each starts from
    // empty changes. The message's courier and code are then written into them.
    ParcelChanges changes = reading.numbers.size() == 1 ? forTheNumber : ParcelChanges{};
    if (!number.courier.empty()) changes.likelyCompany = number.courier;
    if (!number.pickupCode.empty()) changes.pickupCode = number.pickupCode;
    AddOutcome outcome = store.AddOrUpdate(number.number, changes, now);
    added.numbers.push_back({number.number, outcome, number.courier, number.pickupCode});
  }
  for (const TailInMessage& tail : reading.tails) {
    MessageTailCode& code = added.tailCodes.emplace_back();
    code.tail = tail;
    for (const ParcelEnding& parcel : store.EndingWith(tail.tailDigits)) {
      if (CanBeOf(directory, parcel, tail.courier)) code.matching.push_back(parcel.number);
    }
    // With no match or several matches nothing is attached, and the candidates stay in matching
    // for the caller to report.
    if (code.Attached()) store.AttachPickupCode(code.matching.front(), tail.pickupCode);
  }
  for (const std::string& code : reading.pickupCodes) {
    // A code counts as paired when any number or tail in the message carries it.
    if (!Paired(reading, code)) added.unpairedCodes.push_back(code);
  }
  return added;
}
