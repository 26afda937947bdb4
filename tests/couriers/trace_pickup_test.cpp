#include "couriers/trace_pickup.h"

#include <gtest/gtest.h>

namespace {

struct EntryCase {
  const char* name;
  const char* entry;
  bool waits;
  const char* code;
};

TEST(TraceEntry, TellsAParcelWaitingAtAStationOrLockerAndItsCode) {
  const EntryCase cases[] = {
      {"代收 at a station, take it with the code",
       "您的快件已由成都华润凤凰城二期6栋店菜鸟驿站代收。请凭取货码及时取件（查询方式：短信/物流详情页）",
       true, ""},
      {"暂存至 a station, 领取",
       "[菜鸟驿站]您的快件已暂存至常州世纪明珠园17-7号店菜鸟驿站，请凭取货码及时领取。如有疑问请联系15312399123",
       true, ""},
      {"暂存至 alone",
       "您好，快件已暂存至深圳龙华谭罗华侨三区68店菜鸟驿站，如有疑问请联系13143391775，感谢使用圆通速递",
       true, ""},
      {"a locker, code sent by message",
       "快件已由深田国际大厦一楼物业服务处旁丰巢柜代收，取件码已发送，请及时取件。", true, ""},
      {"存放至 a locker, the courier named",
       "快件已存放至HN晖达新领地2期丰巢【自提柜】，请及时取件。有问题请联系派件员13800000000", true,
       ""},
      {"代收 by a self-service locker",
       "您的快件已被云翔·卡纳源筑一期速递易【自提柜】代收，请及时取件。", true, ""},
      {"存放至 a station, come and take it", "【杭州市】您的包裹已存放至【驿站】，记得早点来取它回家！",
       true, ""},
      {"the code given", "【XX市】您的中通包裹已到XX小区驿站，请凭取件码 12-3-4567 取件", true,
       "12-3-4567"},
      {"凭 code 到", "您的包裹已到站，凭140-1-3005到重庆双福状元路41号店取件", true, "140-1-3005"},
      {"取货码 four parts", "【妈妈驿站】取货码5-5-9-13，您有包裹已到苍山下坡圆通快递", true,
       "5-5-9-13"},
      {"full-width code", "快件已放入XX小区3号丰巢快递柜，取件码１２３４５６", true, "123456"},
  };
  for (const EntryCase& c : cases) {
    EXPECT_EQ(TraceEntry_WaitsForPickup(c.entry), c.waits) << c.name << ": " << c.entry;
    EXPECT_EQ(TraceEntry_PickupCode(c.entry), c.code) << c.name;
  }
}

TEST(TraceEntry, AStationNamedInPassingIsNoWait) {
  const EntryCase cases[] = {
      {"signed for by the station", "快件已由XX驿站签收", false, ""},
      {"out for delivery", "【深圳市】派件员张三13800000000正在派件，请保持电话畅通", false, ""},
      {"out for delivery to a station", "您的快件正在派送中，将送至XX驿站，请耐心等待", false, ""},
      {"signed at a locker", "客户 签收人: 快递柜 已签收", false, ""},
      {"signed with the code", "已签收，签收人凭取货码签收。", false, ""},
      {"taken from a collection point", "【代收点】您的快件已签收，签收人在观园国际A栋领取", false,
       ""},
      {"a station collected it, nothing to take",
       "您的快件已由快递驿站代收，感谢您使用京东物流，期待再次为您服务", false, ""},
      {"delivered to a station shop, nothing to take",
       "【重庆市】快件已送达【快递超市的百商现代名苑3栋2单元105室】, 如有问题请电联（13800000000）",
       false, ""},
      {"in transit", "【广州市】快件已到达广州转运中心", false, ""},
  };
  for (const EntryCase& c : cases) {
    EXPECT_EQ(TraceEntry_WaitsForPickup(c.entry), c.waits) << c.name << ": " << c.entry;
    EXPECT_EQ(TraceEntry_PickupCode(c.entry), c.code) << c.name;
  }
}

}  // namespace
