#include "couriers/trace_pickup.h"

#include <memory>

#include "couriers/folded_text.h"
#include "couriers/pickup_code.h"
#include "regex/regex_engine.h"

namespace {

// A clause: what lies between two punctuation marks.
#define CLAUSE_PART u"[^,.;!?，。；！？]"

struct WaitPatterns {
  std::unique_ptr<RegexEngine> signedOrTaken = RegexEngine::Compile(
      u"签收人|已" CLAUSE_PART u"{0,40}?签收|已取件|已取出|已领取|已提货|已被取走|完成取件|取件成功|已出库",
      false);
  std::unique_ptr<RegexEngine> outForDelivery = RegexEngine::Compile(
      u"正在派件|正在派送|正在为您派|派件中|派送中|准备派送|安排派送|开始派送", false);
  std::unique_ptr<RegexEngine> stored = RegexEngine::Compile(
      u"暂存(?:至|在|于|到)|存放(?:至|在|于|到)|已放入|放入" CLAUSE_PART
      u"{0,30}?(?:柜|箱)|已入柜|已投柜",
      false);
  std::unique_ptr<RegexEngine> pointsToCode = RegexEngine::Compile(
      u"凭(?:取件码|取货码|提货码|取件密码|密码)|(?:取件码|取货码|提货码)已发送", false);
  std::unique_ptr<RegexEngine> station = RegexEngine::Compile(
      u"驿站|代收点|快递柜|自提柜|智能柜|丰巢|快递超市|快递箱|自提点|服务站", false);
  std::unique_ptr<RegexEngine> takeIt =
      RegexEngine::Compile(u"取件|领取|取货|提货|来取|自取|取走", false);
};

#undef CLAUSE_PART

const WaitPatterns& Patterns() {
  static const WaitPatterns patterns;
  return patterns;
}

bool Says(const std::unique_ptr<RegexEngine>& engine, std::u16string_view text) {
  return engine && engine->FindAll(text, false).MatchCount() > 0;
}

}  // namespace

bool TraceEntry_WaitsForPickup(std::string_view utf8) {
  const std::u16string text = Fold_Text(utf8);
  const WaitPatterns& says = Patterns();
  if (Says(says.signedOrTaken, text) || Says(says.outForDelivery, text)) return false;
  if (Says(says.stored, text) || Says(says.pointsToCode, text)) return true;
  if (!PickupCode_FindAll(text).empty()) return true;
  return Says(says.station, text) && Says(says.takeIt, text);
}

std::string TraceEntry_PickupCode(std::string_view utf8) {
  std::vector<PickupCodeAt> codes = PickupCode_FindAll(Fold_Text(utf8));
  return codes.empty() ? std::string() : codes.front().code;
}
