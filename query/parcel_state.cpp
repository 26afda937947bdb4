#include "query/parcel_state.h"

#include <charconv>

namespace {

constexpr const char* Names[] = {"在途", "揽收", "疑难", "签收", "退签", "派件", "退回", "转投",
                                 "清关", "",     "待清关", "清关中", "已清关", "清关异常", "拒签"};
constexpr int StateCount = static_cast<int>(sizeof(Names) / sizeof(Names[0]));

// The finer codes of each main state, as ranges.
struct FinerCodes {
  int first;
  int last;
  int state;
};
constexpr FinerCodes Finer[] = {
    {101, 103, 1}, {1001, 1003, 0}, {201, 209, 2}, {301, 304, 3}, {401, 401, 4}, {501, 501, 5},
};

std::optional<int> Code(const TraceReplyFacts& trace) {
  if (!trace.state) return std::nullopt;
  const std::string& text = *trace.state;
  int value = -1;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> State_OfCode(int code) {
  if (code >= 0 && code < StateCount) {
    if (State_Name(code).empty()) return std::nullopt;
    return code;
  }
  for (const FinerCodes& finer : Finer) {
    if (code >= finer.first && code <= finer.last) return finer.state;
  }
  return std::nullopt;
}

std::optional<int> State_Number(const TraceReplyFacts& trace) {
  const std::optional<int> code = Code(trace);
  return code ? State_OfCode(*code) : std::nullopt;
}

std::string State_Name(int state) {
  if (state < 0 || state >= StateCount) return {};
  return Names[state];
}

bool State_Delivered(const TraceReplyFacts& trace) { return trace.ischeck == "1"; }

bool State_WaitsForPickup(const TraceReplyFacts& trace) {
  const std::optional<int> code = Code(trace);
  return code == 501 || code == 205;
}
