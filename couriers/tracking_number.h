#pragma once
// A tracking number as typed or pasted, made into the form that the
// directory's patterns and the services read: full-width characters folded
// to ASCII, spaces and hyphens dropped, ASCII letters in upper case.
// "sf 1234-5678 9012 3" and "ＳＦ１２３４５６７８９０１２３" both give
// "SF1234567890123". Other characters are kept as they are (and then match
// no pattern).

#include <string>
#include <string_view>

std::string TrackingNumber_Normalize(std::string_view typed);
