#include "window/parcel_words.h"

#include "couriers/courier_directory.h"
#include "query/parcel_state.h"

namespace {

ParcelTone ToneOf(int state) {
  switch (state) {
    case 0:   // 在途
    case 1:   // 揽收
    case 7:   // 转投
    case 8:   // 清关
    case 10:  // 待清关
    case 11:  // 清关中
    case 12:  // 已清关
      return ParcelTone::Moving;
    case 5:  // 派件
      return ParcelTone::Near;
    case 3:  // 签收
      return ParcelTone::Delivered;
    case 2:   // 疑难
    case 4:   // 退签
    case 6:   // 退回
    case 13:  // 清关异常
    case 14:  // 拒签
      return ParcelTone::Trouble;
    default:
      return ParcelTone::Unknown;
  }
}

}  // namespace

std::string Window_CourierName(const std::string& kuaidi100Code) {
  if (kuaidi100Code.empty()) return WindowDetectedCourierWord;
  const Courier* courier = CourierDirectory::BuiltIn().ByKuaidi100(kuaidi100Code);
  return courier ? courier->name : kuaidi100Code;
}

ParcelStateWord Window_ParcelState(const ParcelSummary& parcel) {
  // The list keeps the waiting only for a parcel not signed for.
  if (parcel.awaitingPickup && !parcel.delivered) return {"待取件", ParcelTone::Near};
  if (!parcel.state)
    return parcel.delivered ? ParcelStateWord{"签收", ParcelTone::Delivered} : ParcelStateWord{};
  const std::string name = State_Name(*parcel.state);
  if (name.empty()) return {std::to_string(*parcel.state), ParcelTone::Unknown};
  return {name, ToneOf(*parcel.state)};
}
