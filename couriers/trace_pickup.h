#pragma once
// Whether one trace entry (the service's text for one step, UTF-8) says the
// parcel waits to be picked up at a station or locker, and the pickup code
// when the entry gives one.
//
// An entry says the parcel waits when, read in this order:
//  1. it does not say the parcel is signed for or taken (已签收, 签收人...,
//     已由XX驿站签收, 已取件, 已取出, 已领取): those entries often name the
//     station too;
//  2. it does not say the parcel is out for delivery (正在派件, 派送中...):
//     "派件员…正在派件" names a courier, not a wait;
//  3. and it says so in one of three ways:
//     - the parcel was stored: 暂存至, 存放至, 已放入, 放入…快递柜, 已入柜;
//     - it gives or points to a pickup code: 请凭取件码 12-3-4567 取件,
//       凭140-1-3005到…取件, 请凭取货码及时领取, 取件码已发送;
//     - it names a station or locker (驿站, 代收点, 快递柜, 自提柜, 丰巢,
//       快递超市...) together with taking it (取件, 领取, 取货, 来取...).
// A station named without anything to take ("快件已由快递驿站代收，感谢您使用
// 京东物流", which services also use once the parcel is signed for there) is
// not a wait: telling the user to walk to a station for a parcel already
// collected costs more than a missed hint.

#include <string>
#include <string_view>

bool TraceEntry_WaitsForPickup(std::string_view utf8);

// The pickup code the entry gives (the first, if several); empty when it gives
// none, as most entries only say 请凭取货码…领取 and the code comes by message.
std::string TraceEntry_PickupCode(std::string_view utf8);
