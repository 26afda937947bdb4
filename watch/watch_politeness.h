#pragma once
// How often the watch list may ask a service about a parcel.
//
// Against a built-in service a parcel is queried at most every 30 minutes,
// one parcel at a time with a pause between two queries, and after n failed
// checks in a row it waits 30 minutes times 2^n (1 h, 2 h, 4 h, ... at most a
// day) until a success brings it back to 30 minutes. A custom service (a
// test's stand-in) gets neither floor nor pause.

#include <chrono>
#include <cstdint>

enum class Politeness { BuiltInService, CustomService };

inline constexpr int64_t WatchIntervalSeconds = 30 * 60;
inline constexpr int64_t WatchLongestWaitSeconds = 24 * 60 * 60;
inline constexpr std::chrono::milliseconds WatchPauseBetweenQueries{1000};
// A check holds a parcel this long while it queries it, so a second check
// running at the same moment leaves it alone; a check that was killed gives
// it back when the time is up.
inline constexpr int64_t WatchClaimSeconds = 10 * 60;

// Seconds from a check to the next query of the parcel, after `failures`
// failed checks in a row (0 after a success).
int64_t Watch_WaitAfter(int64_t failures);
