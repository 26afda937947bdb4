#pragma once
// Pickup codes as stations and lockers write them, read from a folded text
// (Fold_Text). A code is taken only where the wording gives one:
//  - after 取件码, 取货码, 提货码, 提货号, 取件密码 or 密码 (为, 是, a colon, a quote or
//    a bracket may stand between): 取件码：A12-3456, 取件码为742605,
//    凭取件码『12345678』;
//  - between 凭 and where to go or what to do: 凭140-1-3005到..., 凭"72778"到...;
//  - and after such a code, more codes in a list: 取件码为16-4-9626, 15-3-2194.
// Wording that only mentions a code (请凭取货码及时领取, 取件码已发送) gives none.
//
// A code is a shelf code, letters and up to four groups of digits joined by
// hyphens (12-3-4567, 5-5-9-13, A-88-2006, A12-3456), or four to eight letters
// and digits with at least one digit (72778, AB1234). Longer digit runs
// (phone and tracking numbers), times (23:59), decimals and dates are not codes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct PickupCodeAt {
  std::string code;     // ASCII, letters in upper case
  size_t position = 0;  // UTF-16 offset of its first character in the folded text
};

// Every code in the text, in order, each distinct code once (at its first place).
std::vector<PickupCodeAt> PickupCode_FindAll(std::u16string_view folded);
