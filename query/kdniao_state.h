#pragma once
// 快递鸟's parcel states on the tracking service's numbering, which the rest
// of the program speaks: 0 在途, 1 揽收, 2 疑难, 3 签收, 4 退签, 5 派件, 6 退回,
// 7 转投, 8 清关, 10 待清关, 11 清关中, 12 已清关, 13 清关异常, 14 拒签.

#include <optional>

struct KdniaoState {
  std::optional<int> state;  // nothing when the reply's codes say nothing (no trace yet, unknown)
  bool delivered = false;    // signed for (the state is 3)
  bool awaitingPickup = false;  // lying in a locker or at a pickup station
};

// `State` is the basic code (0 no trace, 1 picked up, 2 in transit, 3 signed,
// 4 problem, 5 forwarded, 6 customs); `StateEx` the finer one of the paid
// query types, which wins whenever it names something.
KdniaoState Kdniao_MapState(std::optional<int> state, std::optional<int> stateEx);
