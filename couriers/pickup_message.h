#pragma once
// Reading a message a user pastes (an SMS from a station or locker, a shop's
// order page; UTF-8, Chinese and ASCII mixed, full-width forms allowed) for
// the tracking numbers it names and the pickup codes that go with them.
//
// What is taken:
//  - a tracking number: a run of ASCII letters and digits that a directory
//    pattern matches. A run of digits alone is taken only with at least 12
//    digits (shorter digit runs in such messages are codes, prices, times or
//    phone numbers far more often), and one that only an unsure pattern
//    matches not right after words announcing another number (订单号：,
//    订单编号, 交易, 客服电话：, 手机号码, 拨打...);
//  - a pickup code, only where the wording gives one (see pickup_code.h);
//  - a number's last digits where the message names only those: 顺丰*72778
//    (a courier's name right before the stars), 运单尾号8150, 尾号8150的包裹
//    (never 手机尾号).
//
// Which code goes with what: with as many codes as numbers and tails, each
// the other's nearest in the text, they pair in order; any other mix (three
// codes and no number, two codes and one number) pairs nothing, since the
// message does not say which is which. Every code is listed all the same.

#include <string>
#include <string_view>
#include <vector>

class CourierDirectory;

struct NumberInMessage {
  std::string number;  // normalised: ASCII, letters in upper case
  // kuaidi100 code: from a sure pattern, or else the one courier the message
  // names (the message's word beats a shape); empty otherwise.
  std::string courier;
  std::vector<std::string> guesses;  // kuaidi100 codes whose patterns match, best first
  std::string pickupCode;            // empty when none goes with this number
};

// "The parcel of this courier whose number ends in these digits": the caller
// looks for exactly one such parcel on its list.
struct TailInMessage {
  std::string courier;  // kuaidi100 code; empty when the message does not say
  std::string tailDigits;
  std::string pickupCode;  // never empty: a tail without a code is not listed
};

struct MessageReading {
  std::vector<NumberInMessage> numbers;  // in the order of the text, each once
  std::vector<TailInMessage> tails;
  std::vector<std::string> pickupCodes;  // every code given, paired or not, in order
  std::string namedCourier;  // kuaidi100 code of the one courier the message names, if one
};

MessageReading Message_Read(std::string_view utf8, const CourierDirectory& directory);
