#include "query/parcel_state.h"

#include <charconv>


namespace {
constexpr const char* Names[] = {"在途", "揽收", "疑难", "签收", "退签", "派件", "退回", "转投",
                                 "清关", "",     "待清关", "清关中", "已清关", "清关异常", "拒签"};
constexpr int StateCount = static_cast<int>(sizeof(Names) / sizeof(Names[0]));
}  // namespace

std::optional<int> State_Number(const TraceReplyFacts& trace) {
  if (!trace.state) return std::nullopt;
  const std::string& text = *trace.state;
  int value = -1;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 0 || value >= StateCount || State_Name(value).empty()) return std::nullopt;
  return value;
}

std::string State_Name(int state) {
  if (state < 0 || state >= StateCount) return {};
  return Names[state];
}

bool State_Delivered(const TraceReplyFacts& trace) { return trace.ischeck == "1"; }
