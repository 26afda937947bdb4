#include "couriers/pickup_message.h"

#include <gtest/gtest.h>

#include "couriers/courier_directory.h"

namespace {

// One line per finding, in the reading's order:
//   N:number@courier=code   a tracking number (code only when one goes with it)
//   T:digits@courier=code   a parcel named by its last digits
//   C:code                  a pickup code the message gives
//   by:courier              the one courier the message names
std::string Describe(const MessageReading& reading) {
  std::string lines;
  auto line = [&](const std::string& text) { lines += (lines.empty() ? "" : " ") + text; };
  for (const NumberInMessage& number : reading.numbers) {
    line("N:" + number.number + "@" + number.courier +
         (number.pickupCode.empty() ? "" : "=" + number.pickupCode));
  }
  for (const TailInMessage& tail : reading.tails)
    line("T:" + tail.tailDigits + "@" + tail.courier + "=" + tail.pickupCode);
  for (const std::string& code : reading.pickupCodes) line("C:" + code);
  if (!reading.namedCourier.empty()) line("by:" + reading.namedCourier);
  return lines;
}

struct MessageCase {
  const char* name;
  const char* text;
  const char* expected;
};

void Check(const MessageCase& c) {
  EXPECT_EQ(Describe(Message_Read(c.text, CourierDirectory::BuiltIn())), c.expected)
      << c.name << ": " << c.text;
}

TEST(MessageRead, ReadsPickupCodesAsStationsAndLockersWriteThem) {
  const MessageCase cases[] = {
      {"station, shelf code after 取件码",
       "【菜鸟驿站】您的中通包裹已到XX小区驿站，请凭取件码 12-3-4567 取件",
       "C:12-3-4567 by:zhongtong"},
      {"凭 code 到",
       "【菜鸟驿站】您的包裹已到站，凭140-1-3005到重庆双福状元路41号店取件。", "C:140-1-3005"},
      {"a courier's own station", "【申通快递】请凭12-2-1203到紫桂苑东区二楼取件，地址：紫桂苑东区二楼",
       "C:12-2-1203 by:shentong"},
      {"提货号为", "【京东】您的包裹已到XX自提点，提货号为 3-5-0921，请火速来取", "C:3-5-0921 by:jd"},
      {"a letter and a colon", "【驿站】取件码：A12-3456，请尽快领取", "C:A12-3456"},
      {"full-width digits and hyphens", "【驿站】您的快递已到，取件码１２－３－４５６７，请及时领取",
       "C:12-3-4567"},
      {"取件码为 six digits",
       "【兔喜生活】您有包裹已到达零食有鸣3号柜兔喜快递柜，取件码为742605", "C:742605"},
      {"eight digits, courier named",
       "【熊猫柜】您的圆通包裹已到建宇新时区零食有鸣10号柜，取件码65676997",
       "C:65676997 by:yuantong"},
      {"a locker's password", "【速递易】凭密码 AB1234 到XX快递箱取中通包裹",
       "C:AB1234 by:zhongtong"},
      {"a locker's brackets", "【丰巢】凭取件码『12345678』至XX小区丰巢快递箱取快递的包裹！",
       "C:12345678"},
      {"letters and digits, post office station",
       "【中邮驿站】您的邮政包裹已到，取件码A88123，请及时领取", "C:A88123 by:youzhengguonei"},
      {"mentions a code without giving one",
       "【菜鸟驿站】您的快件已暂存至XX驿站，请凭取货码及时领取。取件码已发送", ""},
  };
  for (const MessageCase& c : cases) Check(c);
}

TEST(MessageRead, PairsACodeWithTheNumberOrTailItStandsBeside) {
  const MessageCase cases[] = {
      {"a code and a number",
       "【妈妈驿站】取货码5-5-9-13，您有包裹YT764306505052已到苍山下坡圆通快递",
       "N:YT764306505052@yuantong=5-5-9-13 C:5-5-9-13 by:yuantong"},
      {"a locker message with a number",
       "【丰巢】您的顺丰快递SF1385628716739已存入丰巢柜，凭取件码『12345678』至XX小区丰巢快递柜取件",
       "N:SF1385628716739@shunfeng=12345678 C:12345678 by:shunfeng"},
      {"a courier's name and a number's last digits",
       "【菜鸟驿站】请23:59前到站凭\"72778\"到佛山桂城南约六区185号店站点领取您的顺丰*72778包裹",
       "T:72778@shunfeng=72778 C:72778 by:shunfeng"},
      {"运单尾号, the courier named in the brackets",
       "【申通快递】请凭A-88-2006到双福街道状元路41号取运单尾号8150包裹",
       "T:8150@shentong=A-88-2006 C:A-88-2006 by:shentong"},
      {"two parcels, each code beside its number",
       "取件码 1-1-1001，运单号 YT8962646785389；取件码 2-2-2002，运单号 JT5261988016578",
       "N:YT8962646785389@yuantong=1-1-1001 N:JT5261988016578@jtexpress=2-2-2002 C:1-1-1001 "
       "C:2-2-2002"},
      {"last digits of a number given in full add nothing",
       "您的顺丰*6739包裹SF1385628716739已到，取件码 5-1-1234",
       "N:SF1385628716739@shunfeng=5-1-1234 C:5-1-1234 by:shunfeng"},
  };
  for (const MessageCase& c : cases) Check(c);
}

TEST(MessageRead, PairsNothingWhenTheMessageDoesNotSayWhichCodeIsWhose) {
  const MessageCase cases[] = {
      {"several codes and no number",
       "【菜鸟驿站】您有3个包裹到站，取件码为16-4-9626, 15-3-2194, 16-3-0906，凭码取件",
       "C:16-4-9626 C:15-3-2194 C:16-3-0906"},
      {"one number and two codes", "您的包裹YT8962646785389已到站，取件码 1-1-1001 和取件码 2-2-2002",
       "N:YT8962646785389@yuantong C:1-1-1001 C:2-2-2002"},
      {"stars masking a phone are not a parcel's digits",
       "收件人 张* 138****1234，取件码 8-8-8888", "C:8-8-8888"},
      {"a phone's last digits are not a parcel's",
       "手机尾号1234的用户，您的包裹已到站，取件码 3-1-2345", "C:3-1-2345"},
  };
  for (const MessageCase& c : cases) Check(c);
}

TEST(MessageRead, TakesNoTimePhonePriceOrOrderNumberForANumberOrCode) {
  const MessageCase cases[] = {
      {"times, phones, a hotline, a price",
       "快递员 13812345678 今天 18:30 前送达，电话 95338，运费 12.50 元，2024-05-12", ""},
      {"a shop's order page",
       "订单号：283746519204 下单时间：2024-05-12 23:59 实付款：¥128.50 快递：中通快递 "
       "运单号：73190553102532 客服电话：95311",
       "N:73190553102532@zhongtong by:zhongtong"},
      {"a short phone number before the tracking number",
       "客服电话：110 运单号：773277027280336 商户单号：118461988807",
       "N:773277027280336@"},
      {"a digits-only number without a courier named",
       "快递单号773277027280336，请注意查收", "N:773277027280336@"},
      {"a code word before a time", "取件码 18:30 前有效", ""},
      {"empty", "", ""},
  };
  for (const MessageCase& c : cases) Check(c);
}

}  // namespace
