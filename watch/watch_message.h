#pragma once
// What a pasted message (an SMS from a station or locker, a shop's order
// page; see couriers/pickup_message.h) adds to the watch list: each tracking
// number it names, with the courier it is sure of and its pickup code, and
// each code it gives for a parcel named only by its number's last digits,
// attached to the one parcel on the list that it can mean.
//
// It reports what it did as facts; the caller words them.

#include <cstdint>
#include <string>
#include <vector>

#include "couriers/pickup_message.h"
#include "watch/watch_store.h"

class CourierDirectory;

struct MessageNumberAdded {
  std::string number;
  AddOutcome outcome = AddOutcome::Added;
  std::string courier;     // kuaidi100 code the message is sure of; empty when none
  std::string pickupCode;  // attached with it; empty when none
};

// A code for "the parcel of this courier whose number ends so": attached
// when exactly one parcel on the list can be meant.
struct MessageTailCode {
  TailInMessage tail;
  std::vector<std::string> matching;  // the numbers on the list it can mean
  bool Attached() const { return matching.size() == 1; }
};

struct MessageAdded {
  std::vector<MessageNumberAdded> numbers;
  std::vector<MessageTailCode> tailCodes;
  // Codes the message gives without saying whose they are: attached to nothing.
  std::vector<std::string> unpairedCodes;

  // Whether anything was added, changed or attached.
  bool AnyChange() const;
};

// `forTheNumber` (a name, courier or phone the user gave) applies when the
// message names exactly one number; the caller refuses it otherwise. A
// courier the user gives beats the one the message is sure of.
MessageAdded Watch_AddFromMessage(WatchStore& store, const MessageReading& reading,
                                  const ParcelChanges& forTheNumber,
                                  const CourierDirectory& directory, int64_t now);
