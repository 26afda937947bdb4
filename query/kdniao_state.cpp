#include "query/kdniao_state.h"

namespace {

struct CodeRow {
  int code;
  int state;
  bool awaitingPickup = false;
};

// The finer codes with a meaning of their own. 10 待揽件 counts as 揽收 and
// 211 放入快递柜或驿站 as 派件, as the tracking service files them; 5 转寄
// (sent on to a new address) is still on its way, 在途. Of the problem codes
// 404 拒收(退件) is 拒签, 406 退货签收 退签 (the sender signed for the return)
// and 407 退货未签收 退回 (on its way back); 412 (not collected from the
// locker in time) is a problem with the parcel still lying there.
constexpr CodeRow kStateEx[] = {
    {1, 1},         {10, 1},        {2, 0}, {201, 0},  {204, 0},  {205, 0},  {206, 0},
    {202, 5},       {211, 5, true}, {3, 3}, {4, 2},    {404, 14}, {406, 4},  {407, 6},
    {412, 2, true}, {5, 0},         {6, 8}, {601, 10}, {602, 11}, {603, 12}, {604, 13},
};

// The basic codes: 1 已揽收, 2 在途中, 3 签收, 4 问题件, 5 转寄, 6 清关.
constexpr CodeRow kState[] = {{1, 1}, {2, 0}, {3, 3}, {4, 2}, {5, 0}, {6, 8}};

template <size_t N>
const CodeRow* Find(const CodeRow (&rows)[N], int code) {
  for (const CodeRow& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// A three-digit code the table does not list belongs to its hundred: the
// service adds finer codes within a class (2xx on the way, 3xx signed, 4xx
// problems, 6xx customs).
std::optional<int> StateOfClass(int code) {
  switch (code / 100) {
    case 2:
      return 0;
    case 3:
      return 3;
    case 4:
      return 2;
    case 6:
      return 8;
    default:
      return std::nullopt;
  }
}

KdniaoState Settled(std::optional<int> state, bool awaitingPickup) {
  return {state, state == 3, awaitingPickup};
}

}  // namespace

KdniaoState Kdniao_MapState(std::optional<int> state, std::optional<int> stateEx) {
  if (stateEx && *stateEx != 0) {
    if (const CodeRow* row = Find(kStateEx, *stateEx))
      return Settled(row->state, row->awaitingPickup);
    if (*stateEx >= 100 && *stateEx <= 999) {
      if (std::optional<int> ofClass = StateOfClass(*stateEx)) return Settled(ofClass, false);
    }
  }
  if (state) {
    if (const CodeRow* row = Find(kState, *state)) return Settled(row->state, false);
  }
  return {};
}
