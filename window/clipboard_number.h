#pragma once
// The tracking number a text on the clipboard offers: the whole text when,
// made into a number's form (couriers/tracking_number.h), it fits a
// courier's number pattern, else the first number a pasted message names
// (couriers/pickup_message.h). Nothing when it names none, or when the text
// is longer than any message worth reading: the clipboard is looked at as
// the main window comes to the front, and a long text must not hold it up.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class CourierDirectory;

// A text longer than this (in bytes of UTF-8) offers nothing.
inline constexpr size_t ClipboardLongestText = 4096;

struct ClipboardNumber {
  std::string number;      // normalised: ASCII, letters in upper case
  std::string courier;     // kuaidi100 code the text is sure of; empty when none
  std::string pickupCode;  // the code a message gives with it; empty when none
};

std::optional<ClipboardNumber> Window_ClipboardNumber(std::string_view utf8,
                                                      const CourierDirectory& directory);
