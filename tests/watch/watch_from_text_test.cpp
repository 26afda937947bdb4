// parcora-query watch add --from-text: pasted messages on standard input add
// their tracking numbers with courier and pickup code, and a code for a
// parcel named only by its last digits goes to the one parcel that ends so.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "watch_test_support.h"

namespace {

// Each test gets its own directory and list path. The tests drive the program as a child process
// and read its output and exit status.
class WatchFromTextTest : public ::testing::Test {
 protected:
  // Puts --db right after the subcommand, so {"list", "--json"} runs as list --db=… --json. The
  // vector must not be empty.
  ChildResult Watch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, "--db=" + db);
    return RunWatch(arguments);
  }
  // The message is written to a file, and the program reads that file as its standard input. Extra
  // arguments follow --from-text.
  ChildResult AddFromText(const std::string& message, std::vector<std::string> extra = {}) {
    const std::string input = directory.File("message.txt");
    WriteBytes(input, message);
    std::vector<std::string> arguments = {"add", "--db=" + db, "--from-text"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunWatchReading(input, arguments);
  }
  // number -> "company|pickupCode" as `watch list --json` gives them ("-" for null).
  std::map<std::string, std::string> Listed() {
    std::map<std::string, std::string> listed;
    auto document = nlohmann::json::parse(Watch({"list", "--json"}).out);
    for (const auto& parcel : document["parcels"]) {
      auto text = [](const nlohmann::json& value) {
        // A JSON null is shown as "-".
        return value.is_null() ? std::string("-") : value.get<std::string>();
      };
      // Keyed by number, so comparing maps ignores the order of the list.
      listed[parcel["number"]] = text(parcel["company"]) + "|" + text(parcel["pickupCode"]);
    }
    return listed;
  }

  TemporaryDirectory directory;
  std::string db = directory.File("watch.sqlite3");
};

TEST_F(WatchFromTextTest, EachNumberIsAddedWithTheCourierItIsSureOfAndItsPickupCode) {
  struct Row {
    const char* name;
    std::string message;
    std::string printed;
    std::map<std::string, std::string> listed;
  };
  // The order-page row also contains an order number, a price and a service phone, and only the
  // waybill number may be added. The last row names no courier, so its company stays null.
  const Row rows[] = {
      {"a station's code before the number",
       "【妈妈驿站】取货码5-5-9-13，您有包裹YT764306505052已到苍山下坡圆通快递",
       "added YT764306505052 (圆通速递)\npickup code 5-5-9-13 for YT764306505052\n",
       {{"YT764306505052", "yuantong|5-5-9-13"}}},
      {"a locker's code in brackets",
       "【丰巢】您的顺丰快递SF1385628716739已存入丰巢柜，凭取件码『12345678』至XX小区丰巢快递柜取件",
       "added SF1385628716739 (顺丰速运)\npickup code 12345678 for SF1385628716739\n",
       {{"SF1385628716739", "shunfeng|12345678"}}},
      {"two parcels, each code beside its number",
       "取件码 1-1-1001，运单号 YT8962646785389；取件码 2-2-2002，运单号 JT5261988016578",
       "added YT8962646785389 (圆通速递)\npickup code 1-1-1001 for YT8962646785389\n"
       "added JT5261988016578 (极兔速递)\npickup code 2-2-2002 for JT5261988016578\n",
       {{"YT8962646785389", "yuantong|1-1-1001"}, {"JT5261988016578", "jtexpress|2-2-2002"}}},
      {"a shop's order page",
       "订单号：283746519204 下单时间：2024-05-12 23:59 实付款：¥128.50 快递：中通快递 "
       "运单号：73190553102532 客服电话：95311",
       "added 73190553102532 (中通快递)\n", {{"73190553102532", "zhongtong|-"}}},
      {"digits alone, no courier named", "快递单号773277027280336，请注意查收",
       "added 773277027280336\n", {{"773277027280336", "-|-"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts without a list file, so earlier rows cannot leak into Listed().
    std::filesystem::remove(db);
    ChildResult added = AddFromText(row.message);
    EXPECT_EQ(added.exitStatus, 0) << added.err;
    EXPECT_EQ(added.out, row.printed);
    EXPECT_EQ(added.err, "");
    // Listed() holds the courier's key, while the printed line shows its display name.
    EXPECT_EQ(Listed(), row.listed);
  }
}

TEST_F(WatchFromTextTest, AParcelThereIsUpdatedAndKeepsTheCourierTheUserNamed) {
  // The user names the courier first. The later text must not replace it, even though the text
  // names a courier of its own.
  Watch({"add", "SF1385628716739", "--company", "shunfengkuaiyun"});
  ChildResult added =
      AddFromText("您的顺丰快递SF1385628716739已到，取件码 5-1-1234", {"--name", "鞋"});
  EXPECT_EQ(added.exitStatus, 0) << added.err;
  EXPECT_EQ(added.out,
            "updated SF1385628716739 (顺丰速运)\npickup code 5-1-1234 for SF1385628716739\n");
  EXPECT_EQ(Listed(), (std::map<std::string, std::string>{
                          {"SF1385628716739", "shunfengkuaiyun|5-1-1234"}}));
  // The plain list is expected to print a header line followed by one tab-separated row per
  // parcel.
  auto list = Lines(Watch({"list"}).out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[1].starts_with("SF1385628716739\t鞋\t顺丰快运\t-\tno\t5-1-1234\t"))
      << list[1];
}

// A code for "the parcel of this courier whose number ends so" goes to the
// one such parcel on the list; with none or several it goes nowhere.
TEST_F(WatchFromTextTest, ACodeForANumbersLastDigitsGoesToTheOneParcelThatEndsSo) {
  // This message names the courier and gives only the last five digits, 72778, which serve both as
  // the code and as the number's tail.
  const std::string byTail =
      "【菜鸟驿站】请23:59前到站凭\"72778\"到佛山桂城南约六区185号店站点领取您的顺丰*72778包裹";
  struct Row {
    const char* name;
    std::vector<std::vector<std::string>> adds;
    std::string message;
    int status;
    std::string printed;
    std::string said;  // a part of standard error
    std::map<std::string, std::string> listed;
  };
  // In the first row both parcels end in 72778, but only one belongs to the named courier. In the
  // second row the courier comes from the user's --company, because the number's shape says
  // nothing.
  const Row rows[] = {
      {"exactly one of that courier",
       {{"SF1385628772778"}, {"YT9000000072778"}},
       byTail, 0, "pickup code 72778 for SF1385628772778\n", "",
       {{"SF1385628772778", "-|72778"}, {"YT9000000072778", "-|-"}}},
      {"the courier named by the user, the number of no known shape",
       {{"773277020008150", "--company", "shentong"}, {"YT9000000008150"}},
       "【申通快递】请凭A-88-2006到双福街道状元路41号取运单尾号8150包裹", 0,
       "pickup code A-88-2006 for 773277020008150\n", "",
       {{"773277020008150", "shentong|A-88-2006"}, {"YT9000000008150", "-|-"}}},
      {"none of that courier",
       {{"YT9000000072778"}},
       byTail, 1, "", "and the watch list has none",
       {{"YT9000000072778", "-|-"}}},
      {"two of that courier",
       {{"SF1385628772778"}, {"SF1400000072778"}},
       byTail, 1, "", "and the watch list has 2 (SF1385628772778, SF1400000072778)",
       {{"SF1385628772778", "-|-"}, {"SF1400000072778", "-|-"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(db);
    for (const auto& add : row.adds) {
      std::vector<std::string> arguments = {"add"};
      arguments.insert(arguments.end(), add.begin(), add.end());
      // ASSERT, so that a failed setup stops the row instead of testing a wrong list.
      ASSERT_EQ(Watch(arguments).exitStatus, 0);
    }
    ChildResult attached = AddFromText(row.message);
    EXPECT_EQ(attached.exitStatus, row.status) << attached.err;
    EXPECT_EQ(attached.out, row.printed);
    // For the rows expecting success, said is empty. find("") returns 0, so only the failure rows
    // constrain standard error.
    EXPECT_NE(attached.err.find(row.said), std::string::npos) << attached.err;
    EXPECT_EQ(Listed(), row.listed);
  }
}

// Each of these inputs must exit with status 1, print nothing to standard output, write exactly
// one line to standard error and add nothing.
TEST_F(WatchFromTextTest, WhatComesToNothingSaysWhyAndGivesStatus1) {
  struct Row {
    const char* name;
    std::string message;
    std::string said;
  };
  // "YT764306505052 " is 15 bytes, so the last row's input is 1,048,591 bytes, just over 1 MiB,
  // even though it starts with a valid number. The non-UTF-8 row is refused as a whole, although a
  // number is readable in it.
  const Row rows[] = {
      {"several codes and no number",
       "【菜鸟驿站】您有3个包裹到站，取件码为16-4-9626, 15-3-2194, 16-3-0906，凭码取件",
       "parcora-query: pickup codes 16-4-9626, 15-3-2194, 16-3-0906: the text does not say which "
       "parcel they are for; attached to none\n"},
      {"no number and no code", "快递员 13812345678 今天 18:30 前送达，运费 12.50 元",
       "parcora-query: the text names no tracking number and gives no pickup code\n"},
      {"not UTF-8", "\xc8\xa1\xbc\xfe\xc2\xeb 12-3-4567 YT764306505052",
       "parcora-query: the text on standard input is not UTF-8; nothing was added\n"},
      {"more than 1 MiB", "YT764306505052 " + std::string(1024 * 1024, ' '),
       "parcora-query: standard input holds more than 1 MiB; nothing was added\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildResult result = AddFromText(row.message);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.said);
    EXPECT_TRUE(Listed().empty());
  }
}

// Argument combinations that tie --name, --phone or a positional number to no number or to several
// numbers are usage errors, with exit status 2.
TEST_F(WatchFromTextTest, ANameOrPhoneGoesWithOneNumberOnly) {
  struct Row {
    const char* name;
    std::string message;
    std::vector<std::string> extra;
  };
  const Row rows[] = {
      {"a name for two numbers", "YT8962646785389 和 JT5261988016578", {"--name", "书"}},
      {"a phone for no number", "取件码 1-1-1001", {"--phone", "1234"}},
      {"a number beside the message", "YT8962646785389", {"YT1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildResult result = AddFromText(row.message, row.extra);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("parcora-query: ")) << result.err;
    EXPECT_TRUE(Listed().empty());
  }
}

}  // namespace
