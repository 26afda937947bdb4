// parcora-query's messages in the user's language: the built program run
// under the zh_CN.UTF-8 locale and under C.UTF-8, against stand-ins on
// 127.0.0.1. What people read (usage, errors, reasons, the watch commands'
// words, the polling lines) is Chinese under the first and the same English
// as ever under the second; what scripts read (the report, JSON) is the same
// bytes under both.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/cli/messages.h"
#include "cli/query_program.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"

namespace {

using Json = nlohmann::json;

// name is the locale's own name and is also used in the file names of the watch tests; environment
// holds the assignments that pick the language.
struct Locale {
  const char* name;
  std::vector<std::string> environment;  // as `env` takes them
};

// Each run names its language alone: no LC_ALL, LC_MESSAGES or LANGUAGE of
// the test's own environment overrides it, and no sources file of the
// user's is read.
const Locale Chinese = {"zh_CN.UTF-8", {"LANG=zh_CN.UTF-8"}};
const Locale English = {"C.UTF-8", {"LANG=C.UTF-8"}};

// env applies its -u removals and assignments before it starts the program, so the locale's
// assignments come after the removals and the program comes last; pointing both XDG homes at the
// temporary directory keeps the user's own files out of the run.
ChildResult RunIn(const Locale& locale, const std::vector<std::string>& arguments,
                  const std::string& home, const std::string& inputFile = {}) {
  std::vector<std::string> command = {"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANGUAGE",
                                      "XDG_CONFIG_HOME=" + home, "XDG_DATA_HOME=" + home};
  command.insert(command.end(), locale.environment.begin(), locale.environment.end());
  command.push_back(QueryProgram);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunChild("/usr/bin/env", command, inputFile);
}

bool LocaleInstalled(const char* name) {
  // newlocale returns null when the locale cannot be loaded; only the answer matters, so the
  // handle is freed at once.
  locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
  if (!locale) return false;
  freelocale(locale);
  return true;
}

// The report's closing banner names the minute and second it was written.
std::string WithoutClock(std::string report) {
  // Each span from the head up to the tail becomes "CLOCK" and the tail is kept, so "HEAD 12:34
  // TAIL" reads "CLOCKTAIL" in both languages; a head with no tail after it ends the scan and is
  // left alone.
  for (size_t at = report.find(EndBannerHead); at != std::string::npos;
       at = report.find(EndBannerHead, at + 1)) {
    const size_t tail = report.find(EndBannerTail, at);
    if (tail == std::string::npos) break;
    report.replace(at, tail - at, "CLOCK");
  }
  return report;
}

// What the stand-in's not-found reply says, after the reason in either language.
const std::string NotFoundWords = "快递公司参数异常：单号不存在或者已经过期";

// ischeck "1" with state "3" and one signed entry make a delivered parcel, which ends a timed
// query before its count runs out.
std::string DeliveredReply(const std::string& number) {
  return "{\"message\":\"ok\",\"nu\":\"" + number +
         "\",\"ischeck\":\"1\",\"status\":\"200\",\"state\":\"3\",\"data\":[{\"time\":"
         "\"2016-09-22 08:05:03\",\"context\":\"【上海市】快件已签收\",\"ftime\":"
         "\"2016-09-22 08:05:03\"}]}";
}

class MessageLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing locale fails the test instead of skipping it, because under an unknown locale both
    // runs would print English and prove nothing.
    ASSERT_TRUE(LocaleInstalled("zh_CN.UTF-8"))
        << "the zh_CN.UTF-8 locale is missing; scripts/setup.sh generates it";
  }
  // The temporary directory serves as the XDG home of every run and holds the watch databases and
  // input files.
  TemporaryDirectory home{"language"};
};

// Names the stream that carries the words people read; the other stream must hold the same bytes
// in both languages.
enum class Words { OnStandardError, OnStandardOutput };

struct LanguageRow {
  const char* name;
  std::function<void(TrackingService&)> serve;
  std::vector<std::string> options;  // after --service STAND-IN
  int status;
  Words where;
  std::string english;  // a piece the stream holds under C.UTF-8
  std::string chinese;  // the same piece under zh_CN.UTF-8
};

TEST_F(MessageLanguageTest, PeopleReadChineseUnderAChineseLocaleAndScriptsReadTheSameBytes) {
  const std::string phoneReply =
      "{\"message\":\"快递公司参数异常：验证码错误\",\"nu\":\"\",\"ischeck\":\"0\","
      "\"status\":\"408\",\"state\":\"0\",\"data\":[]}";
  // Each row gives a piece of text to look for in each language, covering usage errors, the usage
  // text, failure reasons, and the polling lines of timed queries.
  const LanguageRow rows[] = {
      {"a usage error", nullptr, {"--method", "3", "YT1"}, 2, Words::OnStandardError,
       "parcora-query: --method takes 1, 2, both or none, not '3' (see --help)\n",
       "parcora-query: --method 只接受 1、2、both 或 none，而不是“3”（参见 --help）\n"},
      {"the usage", nullptr, {"--help"}, 0, Words::OnStandardOutput,
       "Usage: parcora-query [--service URL]", "用法：parcora-query [--service URL]"},
      {"an option's meaning in the usage", nullptr, {"--help"}, 0, Words::OnStandardOutput,
       "  --help                    print this text and exit\n",
       "  --help                    显示本帮助并退出\n"},
      {"no trace known", [](TrackingService& s) { s.ServeNotFound(); }, {"YT1"}, 1,
       Words::OnStandardError,
       "parcora-query: the service knows no trace for this number: " + NotFoundWords + "\n",
       "parcora-query: 服务查不到这个单号的物流记录：" + NotFoundWords + "\n"},
      {"no trace known, in JSON", [](TrackingService& s) { s.ServeNotFound(); },
       {"--json", "YT1"}, 1, Words::OnStandardError,
       "parcora-query: the service knows no trace for this number: " + NotFoundWords + "\n",
       "parcora-query: 服务查不到这个单号的物流记录：" + NotFoundWords + "\n"},
      {"phone digits asked, with the service's words",
       [&](TrackingService& s) { s.ServeTraceBody(phoneReply); }, {"--encoding", "gbk", "YT1"}, 1,
       Words::OnStandardError,
       "parcora-query: the courier asks for the last four digits of a phone number (--phone): "
       "快递公司参数异常：验证码错误\n",
       "parcora-query: 快递公司要求提供手机号后四位（--phone）：快递公司参数异常：验证码错误\n"},
      {"another number echoed", [](TrackingService& s) { s.ServeEchoedNumber("YT2"); },
       {"YT1"}, 1, Words::OnStandardError, "parcora-query: the reply is for YT2, not YT1\n",
       "parcora-query: 答复是 YT2 的，而不是 YT1 的\n"},
      {"a failed run of a timed query", [](TrackingService& s) { s.ServeNotFound(); },
       {"--every", "1", "--count", "1", "YT1"}, 1, Words::OnStandardError,
       "parcora-query: the run failed; waiting 2 ms before the next\n",
       "parcora-query: 本次运行失败；等待 2 毫秒后再运行下一次\n"},
      {"a timed query reaching a delivered parcel",
       [](TrackingService& s) { s.ServeTraceBody(DeliveredReply("YT1")); },
       {"--every", "1", "--count", "5", "YT1"}, 0, Words::OnStandardError,
       "parcora-query: the parcel is delivered; no more runs\n",
       "parcora-query: 包裹已签收；不再运行\n"},
      {"a delivered parcel in JSON, timed",
       [](TrackingService& s) { s.ServeTraceBody(DeliveredReply("YT1")); },
       {"--json", "--every", "1", "--count", "5", "YT1"}, 0, Words::OnStandardError,
       "parcora-query: the parcel is delivered; no more runs\n",
       "parcora-query: 包裹已签收；不再运行\n"},
  };
  for (const LanguageRow& row : rows) {
    SCOPED_TRACE(row.name);
    TrackingService service;
    if (row.serve) row.serve(service);
    std::vector<std::string> arguments = {"--service", service.BaseUrl()};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());

    const ChildResult english = RunIn(English, arguments, home.Path());
    const ChildResult chinese = RunIn(Chinese, arguments, home.Path());
    EXPECT_EQ(english.exitStatus, row.status) << english.err;
    EXPECT_EQ(chinese.exitStatus, row.status) << chinese.err;
    const bool onError = row.where == Words::OnStandardError;
    const std::string& englishWords = onError ? english.err : english.out;
    const std::string& chineseWords = onError ? chinese.err : chinese.out;
    EXPECT_NE(englishWords.find(row.english), std::string::npos) << englishWords;
    EXPECT_NE(chineseWords.find(row.chinese), std::string::npos) << chineseWords;
    // The Chinese stream must not also hold the English piece, so a run that prints both
    // languages, or falls back to English, fails.
    EXPECT_EQ(chineseWords.find(row.english), std::string::npos) << chineseWords;
    // The report or the JSON: the same bytes in either language.
    if (onError) EXPECT_EQ(WithoutClock(chinese.out), WithoutClock(english.out));
    else EXPECT_EQ(chinese.err, english.err);
  }
}

TEST_F(MessageLanguageTest, JsonKeepsItsMembersKindsAndEnglishMessagesInEveryLanguage) {
  TrackingService service;
  service.ServeNotFound();
  const std::vector<std::string> arguments = {"--service", service.BaseUrl(), "--json", "YT1"};
  const ChildResult english = RunIn(English, arguments, home.Path());
  const ChildResult chinese = RunIn(Chinese, arguments, home.Path());
  // The JSON is the same bytes under both locales, and its message stays English even under
  // Chinese.
  EXPECT_EQ(chinese.out, english.out);
  const Json document = Json::parse(chinese.out, nullptr, false);
  ASSERT_TRUE(document.is_object()) << chinese.out;
  EXPECT_EQ(document["error"]["kind"], "not-found");
  EXPECT_EQ(document["error"]["message"],
            "the service knows no trace for this number: " + NotFoundWords);
}

TEST_F(MessageLanguageTest, TheWatchCommandsSayTheirWordsInTheUsersLanguage) {
  TrackingService service;
  service.ServeNotFound();
  // The text is fed to watch add --from-text as standard input; the number, the courier and the
  // pickup code are all read from it.
  const std::string message = home.File("message.txt");
  std::ofstream(message)
      << "【妈妈驿站】取货码5-5-9-13，您有包裹YT764306505052已到苍山下坡圆通快递\n";

  struct Said {
    ChildResult added, list, listJson, check, checkJson, usage;
  };
  // Each locale gets its own database file, so the English runs cannot leave a parcel in the
  // Chinese list; add runs first so that list and check have a parcel to show.
  auto run = [&](const Locale& locale) {
    const std::string db = home.File(std::string(locale.name) + ".sqlite3");
    Said said;
    said.added = RunIn(locale, {"watch", "add", "--db", db, "--from-text"}, home.Path(), message);
    said.list = RunIn(locale, {"watch", "list", "--db", db}, home.Path());
    said.listJson = RunIn(locale, {"watch", "list", "--json", "--db", db}, home.Path());
    said.check = RunIn(locale, {"watch", "check", "--db", db, "--service", service.BaseUrl()},
                       home.Path());
    said.checkJson = RunIn(
        locale, {"watch", "check", "--json", "--db", db, "--service", service.BaseUrl()},
        home.Path());
    // watch list given a number is a usage error and must exit 2.
    said.usage = RunIn(locale, {"watch", "list", "YT1"}, home.Path());
    return said;
  };
  const Said english = run(English);
  const Said chinese = run(Chinese);

  // The courier's display name stays in Chinese in both languages; only the surrounding words
  // change.
  EXPECT_EQ(english.added.out,
            "added YT764306505052 (圆通速递)\npickup code 5-5-9-13 for YT764306505052\n");
  EXPECT_EQ(chinese.added.out,
            "已添加 YT764306505052（圆通速递）\n取件码 5-5-9-13 属于 YT764306505052\n");
  EXPECT_TRUE(english.list.out.starts_with("NUMBER\tNAME\tCOMPANY\tSTATE\tDELIVERED\t"))
      << english.list.out;
  // Everything after the header line is the parcel's row; between the languages only the delivered
  // column changes, "no" against "否".
  EXPECT_EQ(english.list.out.substr(english.list.out.find('\n') + 1),
            "YT764306505052\t-\t圆通速递\t-\tno\t5-5-9-13\t-\t-\t-\t-\n");
  EXPECT_TRUE(chinese.list.out.starts_with("单号\t名称\t快递公司\t状态\t已签收\t"))
      << chinese.list.out;
  EXPECT_EQ(chinese.list.out.substr(chinese.list.out.find('\n') + 1),
            "YT764306505052\t-\t圆通速递\t-\t否\t5-5-9-13\t-\t-\t-\t-\n");
  // The kind's name is the one scripts know; the reason after it is the user's.
  EXPECT_EQ(english.check.err,
            "parcora-query: YT764306505052: not-found: the service knows no trace for this "
            "number: " + NotFoundWords + "\n");
  // Under Chinese the separators are full-width colons, yet the kind name stays "not-found" for
  // scripts.
  EXPECT_EQ(chinese.check.err,
            "parcora-query: YT764306505052：not-found：服务查不到这个单号的物流记录：" +
                NotFoundWords + "\n");
  EXPECT_EQ(english.usage.err,
            "parcora-query: watch list takes no NUMBER ('YT1') (see watch --help)\n");
  EXPECT_EQ(chinese.usage.err,
            "parcora-query: watch list 不接受单号（“YT1”）（参见 watch --help）\n");

  // Both JSON forms of the watch commands must be the same bytes in either language.
  EXPECT_EQ(chinese.listJson.out, english.listJson.out);
  EXPECT_EQ(chinese.checkJson.out, english.checkJson.out);
  const std::string englishReason = "\"message\":\"the service knows no trace for this number: ";
  EXPECT_NE(chinese.checkJson.out.find(englishReason), std::string::npos)
      << chinese.checkJson.out;
  // Exit statuses do not depend on the language: 0 for add, 1 for a check that finds no trace, 2
  // for the usage error.
  for (const Said* said : {&english, &chinese}) {
    EXPECT_EQ(said->added.exitStatus, 0);
    EXPECT_EQ(said->check.exitStatus, 1);
    EXPECT_EQ(said->checkJson.exitStatus, 1);
    EXPECT_EQ(said->usage.exitStatus, 2);
  }
}

TEST_F(MessageLanguageTest, ExportAndImportSayTheirWordsInTheUsersLanguage) {
  const std::string damaged = home.File("damaged.json");
  // The document stops right after the opening bracket of the parcels list; its 55 bytes are why
  // both messages name byte 55, where the text runs out.
  std::ofstream(damaged) << "{\"format\":\"parcora-watch-list\",\"version\":1,\"parcels\":[";
  for (const Locale* locale : {&English, &Chinese}) {
    const std::string db = home.File(std::string(locale->name) + "-transfer.sqlite3");
    // Exporting the single parcel and importing it into the same database merges it, which gives
    // "0 new, 1 merged".
    ASSERT_EQ(RunIn(*locale, {"watch", "add", "--db", db, "YT1"}, home.Path()).exitStatus, 0);
    const std::string exported = home.File(std::string(locale->name) + "-export.json");
    ASSERT_EQ(RunIn(*locale, {"watch", "export", "--db", db, exported}, home.Path()).exitStatus, 0);
    const ChildResult imported = RunIn(*locale, {"watch", "import", "--db", db, exported}, home.Path());
    const ChildResult refused = RunIn(*locale, {"watch", "import", "--db", db, damaged}, home.Path());
    EXPECT_EQ(imported.exitStatus, 0);
    EXPECT_EQ(refused.exitStatus, 1);
    if (locale == &English) {
      EXPECT_EQ(imported.out, "imported 1 parcel (0 new, 1 merged), 0 new entries\n");
      EXPECT_EQ(refused.err, "parcora-query: " + damaged +
                                 " is not JSON or is cut short (at byte 55); nothing was imported\n");
    } else {
      EXPECT_EQ(imported.out, "已导入 1 个包裹（新增 0 个，合并 1 个），0 条新记录\n");
      EXPECT_EQ(refused.err, "parcora-query: " + damaged +
                                 " 不是 JSON 或不完整（在第 55 字节处）；未导入任何内容\n");
    }
  }
}

TEST_F(MessageLanguageTest, AWatchListThatIsRefusedIsSaidInTheUsersLanguage) {
  const std::string foreign = home.File("parcels.txt");
  // A plain text file given as --db must be refused with exit 1 and left untouched, with only the
  // sentence changing between languages.
  std::ofstream(foreign) << "my parcels:\nYT1\n";
  const ChildResult english = RunIn(English, {"watch", "list", "--db", foreign}, home.Path());
  const ChildResult chinese = RunIn(Chinese, {"watch", "list", "--db", foreign}, home.Path());
  EXPECT_EQ(english.err, "parcora-query: " + foreign +
                             " is not a watch list (not an SQLite database); it was left as it was\n");
  EXPECT_EQ(chinese.err, "parcora-query: " + foreign +
                             " 不是关注列表（不是 SQLite 数据库）；已保持原样，未作改动\n");
  EXPECT_EQ(english.exitStatus, 1);
  EXPECT_EQ(chinese.exitStatus, 1);
}

TEST_F(MessageLanguageTest, LanguageChoosesChineseUnderAnyLocaleButC) {
  struct Row {
    const char* name;
    Locale locale;
    const char* says;
  };
  // LANGUAGE is honoured under C.UTF-8 but not under plain C, LC_MESSAGES alone is enough to pick
  // Chinese, and a language with no catalogue falls back to English.
  const Row rows[] = {
      {"LANGUAGE under C.UTF-8", {"C.UTF-8", {"LANG=C.UTF-8", "LANGUAGE=zh_CN"}},
       "parcora-query: 未知选项“--colour”（参见 --help）\n"},
      {"LC_MESSAGES alone", {"zh_CN.UTF-8", {"LC_MESSAGES=zh_CN.UTF-8"}},
       "parcora-query: 未知选项“--colour”（参见 --help）\n"},
      // glibc reads no LANGUAGE while the locale is C, which is ASCII alone.
      {"LANGUAGE under C", {"C", {"LANG=C", "LANGUAGE=zh_CN"}},
       "parcora-query: unknown option '--colour' (see --help)\n"},
      {"a language without a catalogue", {"C.UTF-8", {"LANG=C.UTF-8", "LANGUAGE=fr"}},
       "parcora-query: unknown option '--colour' (see --help)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // --colour is an unknown option, so every row is a usage error with exit 2, and only its
    // language differs.
    const ChildResult result = RunIn(row.locale, {"--colour", "YT1"}, home.Path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, row.says);
  }
}

// Cli_FillMessage fills %s places in order, fills %N$s with the Nth value, turns %% into one
// percent sign, never rescans a value it has inserted, leaves a place with no value empty, and
// keeps any other percent sequence as written.
TEST(MessageFilling, ValuesGoWhereTheMessageSays) {
  struct Row {
    const char* name;
    const char* message;
    std::initializer_list<std::string_view> values;
    const char* filled;
  };
  const Row rows[] = {
      {"in order", "the reply is for %s, not %s", {"YT2", "YT1"}, "the reply is for YT2, not YT1"},
      {"numbered, reordered", "单号以 %2$s 结尾的%1$s包裹", {"顺丰速运", "72778"},
       "单号以 72778 结尾的顺丰速运包裹"},
      {"a literal percent sign", "100%% of %s", {"it"}, "100% of it"},
      {"a value holding a place is not read again", "said: %s", {"%s %1$s %%"}, "said: %s %1$s %%"},
      {"a place without its value stays empty", "%s and %s", {"one"}, "one and "},
      {"anything else stays as it stands", "%d %5 %", {"x"}, "%d %5 %"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Cli_FillMessage(row.message, row.values), row.filled);
  }
}

TEST(MessageFilling, WithoutACatalogueOpenedEveryMessageIsItsEnglish) {
  // With no catalogue opened, Cli_Local fills the English message it was given, and an empty
  // message stays empty.
  EXPECT_EQ(Cli_Local("could not connect to %s", {"127.0.0.1"}), "could not connect to 127.0.0.1");
  EXPECT_EQ(Cli_Phrase(Phrasing::English, "%s: %s", {"a", "b"}), "a: b");
  EXPECT_EQ(Cli_Local(""), "");
}

}  // namespace
