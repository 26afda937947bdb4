#include "couriers/courier_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "couriers/courier_data.h"

namespace {

std::string ReadDataFile() {
  std::ifstream in(PARCORA_COURIER_DATA, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const CourierDirectory& Directory() { return CourierDirectory::BuiltIn(); }

std::string CodeOf(const Courier* courier) { return courier ? courier->kuaidi100Code : "(none)"; }

TEST(CourierData, TheRepositorysFileIsEmbeddedAndHasNoFault) {
  const std::string file = ReadDataFile();
  ASSERT_FALSE(file.empty()) << PARCORA_COURIER_DATA;
  EXPECT_EQ(CourierData_BuiltInJson(), file) << "the build embeds the file as it is";

  CourierDirectory::Loaded loaded = CourierDirectory::Load(file);
  for (const DataProblem& problem : loaded.problems) {
    ADD_FAILURE() << "entry " << problem.entry << ": problem " << static_cast<int>(problem.kind)
                  << " with " << problem.value;
  }
  EXPECT_EQ(loaded.directory.Couriers().size(), Directory().Couriers().size());

  const char* const mostMet[] = {
      "顺丰速运", "京东物流", "圆通速递", "中通快递", "申通快递", "韵达快递", "极兔速递",
      "邮政快递包裹", "EMS", "德邦快递", "百世快递", "顺丰快运", "跨越速运", "安能物流",
      "中通快运", "丰网速运", "宅急送", "优速快递", "壹米滴答", "天天快递", "菜鸟速递",
      "DHL", "UPS", "FedEx", "中国邮政国际"};
  for (const char* name : mostMet) {
    const Courier* courier = Directory().Find(name);
    ASSERT_NE(courier, nullptr) << name;
    EXPECT_EQ(courier->name, name);
    EXPECT_FALSE(courier->kuaidi100Code.empty()) << name;
  }
}

struct BadDataCase {
  const char* name;
  std::string json;
  DataProblemKind kind;
  std::string value;
};

TEST(CourierData, AFaultyFileIsRefusedWhole) {
  auto list = [](const std::string& entries) { return "{\"couriers\":[" + entries + "]}"; };
  // An entry with the given code, name and extra fields.
  auto entry = [](const std::string& code, const std::string& name, const std::string& extra) {
    return "{\"kuaidi100\":\"" + code + "\",\"name\":\"" + name + "\"," + extra + "}";
  };
  const std::string plain = "\"patterns\":[],\"asksForPhone\":false";
  auto withPattern = [](const std::string& regex) {
    return "\"patterns\":[{\"regex\":\"" + regex + "\",\"sure\":true}],\"asksForPhone\":false";
  };
  const BadDataCase cases[] = {
      {"not JSON", "{\"couriers\":[", DataProblemKind::NotJson, ""},
      {"no list", "{\"carriers\":[]}", DataProblemKind::NotCourierList, ""},
      {"empty list", list(""), DataProblemKind::NotCourierList, ""},
      {"no kuaidi100 code", list("{\"name\":\"顺丰速运\"," + plain + "}"),
       DataProblemKind::MissingField, "kuaidi100"},
      {"phone flag as text",
       list(entry("shunfeng", "顺丰速运", "\"patterns\":[],\"asksForPhone\":\"yes\"")),
       DataProblemKind::MissingField, "asksForPhone"},
      {"upper-case kuaidi100 code", list(entry("ShunFeng", "顺丰速运", plain)),
       DataProblemKind::MalformedCode, "ShunFeng"},
      {"lower-case kdniao code", list(entry("shunfeng", "顺丰速运", "\"kdniao\":\"sf\"," + plain)),
       DataProblemKind::MalformedCode, "sf"},
      {"one code for two couriers",
       list(entry("shunfeng", "顺丰速运", plain) + "," + entry("shunfeng", "顺丰快运", plain)),
       DataProblemKind::DuplicateKey, "shunfeng"},
      {"an alias naming another courier",
       list(entry("yuantong", "圆通速递", plain) + "," +
            entry("yunda", "韵达快递", "\"aliases\":[\"韵达\",\"圆通速递\"]," + plain)),
       DataProblemKind::DuplicateKey, "圆通速递"},
      {"a pattern PCRE2 refuses", list(entry("yuantong", "圆通速递", withPattern("YT(\\\\d"))),
       DataProblemKind::BadPattern, "YT(\\d"},
      {"a pattern matching the empty number",
       list(entry("yuantong", "圆通速递", withPattern("\\\\d*"))), DataProblemKind::BadPattern,
       "\\d*"},
  };
  for (const BadDataCase& c : cases) {
    CourierDirectory::Loaded loaded = CourierDirectory::Load(c.json);
    EXPECT_TRUE(loaded.directory.Couriers().empty()) << c.name;
    ASSERT_FALSE(loaded.problems.empty()) << c.name << ": " << c.json;
    EXPECT_EQ(loaded.problems.front().kind, c.kind) << c.name;
    EXPECT_EQ(loaded.problems.front().value, c.value) << c.name;
  }
}

TEST(CourierDirectory, FindsACourierByEitherServicesCodeItsNameOrAnAlias) {
  const struct {
    const char* typed;
    const char* kuaidi100;
  } cases[] = {
      {"顺丰", "shunfeng"},          {"SF", "shunfeng"},          {"shunfeng", "shunfeng"},
      {"  顺丰速运 ", "shunfeng"},   {"sf express", "shunfeng"},  {"ＳＦ", "shunfeng"},
      {"SHUNFENG", "shunfeng"},      {"YTO", "yuantong"},         {"圆通", "yuantong"},
      {"jtexpress", "jtexpress"},    {"JTSD", "jtexpress"},       {"J&T", "jtexpress"},
      {"京东", "jd"},                {"jd", "jd"},                {"百世汇通", "huitongkuaidi"},
      {"HTKY", "huitongkuaidi"},     {"联邦快递", "fedex"},       {"fedex_gj", "fedex"},
      {"丹鸟", "danniao"},           {"邮政包裹", "youzhengguonei"}, {"YZPY", "youzhengguonei"},
      {"国际包裹", "youzhengguoji"}, {"ems", "ems"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeOf(Directory().Find(c.typed)), c.kuaidi100) << c.typed;

  for (const char* unknown : {"", "菜鸟", "菜鸟驿站", "丰巢", "shunfengx", "顺丰速运快递"})
    EXPECT_EQ(Directory().Find(unknown), nullptr) << unknown;
}

TEST(CourierDirectory, EachServicesLookupTakesOnlyItsOwnCodes) {
  EXPECT_EQ(CodeOf(Directory().ByKuaidi100("zhongtong")), "zhongtong");
  EXPECT_EQ(CodeOf(Directory().ByKuaidi100(" ZhongTong")), "zhongtong");
  EXPECT_EQ(Directory().ByKuaidi100("ZTO"), nullptr);
  EXPECT_EQ(Directory().ByKuaidi100("中通"), nullptr);
  EXPECT_EQ(CodeOf(Directory().ByKdniao("ZTO")), "zhongtong");
  EXPECT_EQ(CodeOf(Directory().ByKdniao("zto")), "zhongtong");
  EXPECT_EQ(Directory().ByKdniao("zhongtong"), nullptr);
}

TEST(CourierDirectory, MapsCodesBetweenTheServices) {
  const struct {
    const char* kuaidi100;
    const char* kdniao;
  } pairs[] = {{"shunfeng", "SF"},      {"yunda", "YD"},         {"jtexpress", "JTSD"},
               {"youzhengguonei", "YZPY"}, {"huitongkuaidi", "HTKY"}, {"youshuwuliu", "UC"},
               {"debangkuaidi", "DBL"}, {"fedex", "FEDEX_GJ"},   {"tiantian", "HHTT"}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(Directory().KdniaoFromKuaidi100(pair.kuaidi100), pair.kdniao) << pair.kuaidi100;
    EXPECT_EQ(Directory().Kuaidi100FromKdniao(pair.kdniao), pair.kuaidi100) << pair.kdniao;
  }
  EXPECT_EQ(Directory().KdniaoFromKuaidi100("fengwang"), "") << "kdniao has no 丰网 code";
  EXPECT_EQ(Directory().KdniaoFromKuaidi100("nosuchcourier"), "");
  EXPECT_EQ(Directory().Kuaidi100FromKdniao("NOSUCH"), "");

  // Every kdniao code leads back to its own courier.
  std::set<std::string> kdniaoCodes;
  for (const Courier& courier : Directory().Couriers()) {
    if (courier.kdniaoCode.empty()) continue;
    EXPECT_TRUE(kdniaoCodes.insert(courier.kdniaoCode).second) << courier.kdniaoCode;
    EXPECT_EQ(Directory().Kuaidi100FromKdniao(courier.kdniaoCode), courier.kuaidi100Code);
  }
}

std::vector<std::string> SearchCodes(std::string_view text) {
  std::vector<std::string> codes;
  for (const Courier* courier : Directory().Search(text)) codes.push_back(courier->kuaidi100Code);
  return codes;
}

TEST(CourierDirectory, SearchRanksWholeThenBeginningThenInsideMatches) {
  using Codes = std::vector<std::string>;
  EXPECT_EQ(SearchCodes("sf"), (Codes{"shunfeng", "shunfengkuaiyun"}))
      << "the alias SF itself before SF Freight";
  EXPECT_EQ(SearchCodes("顺丰"), (Codes{"shunfeng", "shunfengkuaiyun"}));
  EXPECT_EQ(SearchCodes("快运"),
            (Codes{"debangkuaidi", "shunfengkuaiyun", "annengwuliu", "zhongtongkuaiyun"}))
      << "names containing the text, in the data file's order";
  EXPECT_EQ(SearchCodes("中通快运"), (Codes{"zhongtongkuaiyun"}));
  EXPECT_EQ(SearchCodes("yun"),
            (Codes{"yunda", "shunfengkuaiyun", "zhongtongkuaiyun"}))
      << "a code that begins with the text before codes that contain it";
  EXPECT_EQ(SearchCodes(" 邮政"), (Codes{"youzhengguonei", "ems", "youzhengguoji"}))
      << "the alias 邮政, then 邮政EMS, then 邮政国际";
  EXPECT_TRUE(SearchCodes("不是快递").empty());
  EXPECT_EQ(SearchCodes("").size(), Directory().Couriers().size());
}

struct GuessCase {
  const char* name;
  const char* number;
  std::vector<std::string> expected;  // kuaidi100 codes, best first
  bool sure;                          // the first guess is sure
};

TEST(CourierDirectory, GuessesCouriersFromRealFormatNumbers) {
  const GuessCase cases[] = {
      {"顺丰 SF and 13 digits", "SF1385628716739", {"shunfeng"}, true},
      {"顺丰 typed loosely", "sf 1385 6287 1673 9", {"shunfeng"}, true},
      {"圆通 YT and 13 digits", "YT8962646785389", {"yuantong"}, true},
      {"圆通 YT and 12 digits", "YT764306505052", {"yuantong"}, true},
      {"极兔", "JT5261988016578", {"jtexpress"}, true},
      {"京东 JDX", "JDX024407261700", {"jd"}, true},
      {"京东 JDVA", "JDVA11408814483", {"jd"}, true},
      {"德邦快递", "DPK202252612836", {"debangkuaidi"}, true},
      {"UPS", "1Z5R89390357567127", {"ups"}, true},
      {"EMS from abroad", "EB000717595CN", {"ems"}, true},
      {"registered small packet", "RB123456785GB", {"youzhengguoji"}, true},
      {"中通 14 digits", "73190553102532", {"zhongtong"}, false},
      {"申通 15 digits from 77", "773277027280336", {"shentong"}, false},
      {"韵达 15 digits", "463431409940372", {"yunda"}, false},
      {"百世 15 digits from 5", "557031649526755", {"huitongkuaidi"}, false},
      {"13 digits from 9", "9891234567890", {"youzhengguonei", "ems"}, false},
      {"13 digits from 1", "1136281381675", {"yunda", "ems"}, false},
      {"old 12-digit", "118461988807", {"shunfeng", "fedex"}, false},
      {"跨越 (unsure)", "KY4000123456", {"kuayue"}, false},
      {"a phone number", "13812345678", {}, false},
      {"a Taobao order number", "1234567890123456789", {}, false},
      {"letters only", "SHUNFENG", {}, false},
      {"empty", "", {}, false},
  };
  for (const GuessCase& c : cases) {
    std::vector<CourierGuess> guesses = Directory().Guess(c.number);
    std::vector<std::string> codes;
    for (const CourierGuess& guess : guesses) codes.push_back(guess.courier->kuaidi100Code);
    EXPECT_EQ(codes, c.expected) << c.name;
    if (!guesses.empty()) {
      EXPECT_EQ(guesses.front().sure, c.sure) << c.name;
      for (size_t i = 1; i < guesses.size(); ++i) EXPECT_FALSE(guesses[i].sure) << c.name;
    }
  }
}

}  // namespace
