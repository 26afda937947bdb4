#pragma once
// How the list window names a watched parcel's courier and state, in
// Chinese: the courier by the directory's name (the code itself where the
// directory does not know it), the state by the service's word, or 待取件
// while the parcel waits at a station or locker, with a tone the window
// draws as a coloured mark.

#include <string>

#include "watch/watch_store.h"

// Said when no courier is named or learnt yet: the next check detects it.
inline constexpr const char* WindowDetectedCourierWord = "自动识别";

// 顺丰速运 for "shunfeng"; the code as it is when the directory does not
// know it; WindowDetectedCourierWord for an empty code. UTF-8.
std::string Window_CourierName(const std::string& kuaidi100Code);

enum class ParcelTone {
  Unknown,    // not checked yet, or a state the service does not define
  Moving,     // picked up, on its way, through customs
  Near,       // out for delivery, or waiting to be picked up
  Delivered,  // signed for
  Trouble,    // a problem, refused, sent back, stuck at customs
};

struct ParcelStateWord {
  std::string word;  // UTF-8; empty before the first successful check
  ParcelTone tone = ParcelTone::Unknown;
};

ParcelStateWord Window_ParcelState(const ParcelSummary& parcel);
