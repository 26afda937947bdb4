// parcora-query watch add|list|remove|history, its usage errors and its
// refusals, run as a child process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "watch/sql_database.h"
#include "watch_test_support.h"

namespace {

// True only for text with exactly one newline, and that newline at the end.
bool IsOneLine(const std::string& text) {
  return text.ends_with("\n") && std::count(text.begin(), text.end(), '\n') == 1;
}

class WatchCommandTest : public ::testing::Test {
 protected:
  // --db goes right after the command, so a row's last option still ends the line.
  ChildResult Watch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), "--db=" + db);
    return RunWatch(arguments);
  }

  TemporaryDirectory directory;
  std::string db = directory.File("watch.sqlite3");
};

TEST_F(WatchCommandTest, AddListHistoryAndRemove) {
  // A courier text that matches no known courier is kept exactly as typed, including & and =.
  EXPECT_EQ(Watch({"add", "YT1", "--name", "妈妈的书", "--company", "yuan&tong=x"}).exitStatus, 0);
  EXPECT_EQ(Watch({"add", "SF2", "--phone", "1234"}).exitStatus, 0);
  // Adding again changes only what is given.
  EXPECT_EQ(Watch({"add", "YT1", "--phone=5678"}).exitStatus, 0);

  ChildResult list = Watch({"list"});
  EXPECT_EQ(list.exitStatus, 0);
  EXPECT_EQ(list.err, "");
  auto lines = Lines(list.out);
  ASSERT_EQ(lines.size(), 3u) << list.out;
  EXPECT_TRUE(lines[0].starts_with("NUMBER\tNAME\tCOMPANY\tSTATE\tDELIVERED\t")) << lines[0];
  // Ten tab-separated columns, with "-" where a field is unset. The phone is not among the listed
  // columns.
  EXPECT_EQ(lines[1], "YT1\t妈妈的书\tyuan&tong=x\t-\tno\t-\t-\t-\t-\t-");
  EXPECT_EQ(lines[2], "SF2\t-\t-\t-\tno\t-\t-\t-\t-\t-");

  ChildResult json = Watch({"list", "--json"});
  EXPECT_EQ(json.exitStatus, 0);
  // The JSON list is written as a single line ending in a newline.
  ASSERT_TRUE(IsOneLine(json.out)) << json.out;
  auto document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["parcels"].size(), 2u);
  EXPECT_EQ(document["parcels"][0]["number"], "YT1");
  EXPECT_EQ(document["parcels"][0]["name"], "妈妈的书");
  EXPECT_EQ(document["parcels"][0]["company"], "yuan&tong=x");
  EXPECT_TRUE(document["parcels"][0]["latest"].is_null());
  EXPECT_TRUE(document["parcels"][1]["name"].is_null());
  EXPECT_EQ(document["parcels"][1]["delivered"], false);

  ChildResult history = Watch({"history", "YT1", "--json"});
  EXPECT_EQ(history.exitStatus, 0);
  EXPECT_EQ(history.out, "{\"number\":\"YT1\",\"entries\":[]}\n");

  // After removal, both remove and history on YT1 exit 1 with the same one-line message. Only SF2
  // is left in the list.
  EXPECT_EQ(Watch({"remove", "YT1"}).exitStatus, 0);
  for (const char* command : {"remove", "history"}) {
    SCOPED_TRACE(command);
    ChildResult gone = Watch({command, "YT1"});
    EXPECT_EQ(gone.exitStatus, 1);
    EXPECT_EQ(gone.out, "");
    EXPECT_EQ(gone.err, "parcora-query: YT1 is not on the watch list\n");
  }
  EXPECT_EQ(Lines(Watch({"list"}).out).size(), 2u);
}

// A courier given by its Chinese name or by an alias is stored as its code. The list also shows
// the display name.
TEST_F(WatchCommandTest, ACourierNamedByNameOrAliasIsKeptByItsCode) {
  EXPECT_EQ(Watch({"add", "SF1", "--company", "顺丰"}).exitStatus, 0);
  EXPECT_EQ(Watch({"add", "YT2", "--company", "YTO"}).exitStatus, 0);
  auto parcels = nlohmann::json::parse(Watch({"list", "--json"}).out)["parcels"];
  ASSERT_EQ(parcels.size(), 2u);
  EXPECT_EQ(parcels[0]["company"], "shunfeng");
  EXPECT_EQ(parcels[0]["companyName"], "顺丰速运");
  EXPECT_EQ(parcels[1]["company"], "yuantong");
  EXPECT_EQ(parcels[1]["companyName"], "圆通速递");
}

TEST_F(WatchCommandTest, FaultyCommandLinesGiveOneLineAndStatus2AndTouchNothing) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Row rows[] = {
      {"no command", {}},
      {"unknown command", {"show"}},
      {"add without a number", {"add"}},
      {"add with an empty number", {"add", ""}},
      {"two numbers", {"add", "YT1", "YT2"}},
      {"list with a number", {"list", "YT1"}},
      {"check with a number", {"check", "YT1"}},
      {"phone of two digits", {"add", "SF1", "--phone", "12"}},
      {"phone of five digits", {"add", "SF1", "--phone", "12345"}},
      {"phone with letters", {"add", "SF1", "--phone", "12a4"}},
      {"phone in full-width digits", {"add", "SF1", "--phone", "１２３４"}},
      {"name on list", {"list", "--name", "x"}},
      {"notify on list", {"list", "--notify"}},
      {"json on remove", {"remove", "YT1", "--json"}},
      {"unknown backend", {"check", "--backend", "fast"}},
      {"service not a web address", {"check", "--service", "ftp://127.0.0.1"}},
      {"unknown source", {"check", "--source", "kuaidi10"}},
      {"a source twice", {"check", "--source", "kuaidi100,kdniao,kuaidi100"}},
      {"an empty source", {"check", "--source", "kuaidi100,"}},
      {"source and backend", {"check", "--source", "kuaidi100", "--backend", "web"}},
      {"one address for two sources",
       {"check", "--source", "kuaidi100,kuaidi100-official", "--service", "http://127.0.0.1:9"}},
      {"from-text on check", {"check", "--from-text"}},
      {"source on add", {"add", "YT1", "--source", "kuaidi100"}},
      {"flag given a value", {"list", "--json=yes"}},
      {"value missing at the end", {"add", "YT1", "--name"}},
      {"unknown option", {"list", "--colour"}},
      {"short option", {"list", "-j"}},
      {"import without a file", {"import"}},
      {"import with an empty file name", {"import", ""}},
      {"export to two files", {"export", "a.json", "b.json"}},
      {"an unknown export format", {"export", "--format", "xml"}},
      {"format on import", {"import", "a.json", "--format", "csv"}},
      {"json on export", {"export", "--json"}},
  };
  // Every row is expected to exit 2 with nothing on stdout and a single prefixed line on stderr.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildResult result = Watch(row.arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("parcora-query: ")) << result.err;
    EXPECT_TRUE(IsOneLine(result.err)) << result.err;
  }
  // An empty --db is a usage error too. The assertion after it also shows that no row above
  // created the list file, although each was given --db=PATH.
  ChildResult emptyDb = RunWatch({"list", "--db", ""});
  EXPECT_EQ(emptyDb.exitStatus, 2);
  EXPECT_FALSE(std::filesystem::exists(db));
}

TEST_F(WatchCommandTest, HelpPrintsTheWatchUsage) {
  // Help wins even after an unknown option, and exits 0 with the usage on stdout.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"add", "-h"}, {"check", "--bogus", "--help"}}) {
    ChildResult result = RunWatch(arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.starts_with("Usage: parcora-query watch add NUMBER")) << result.out;
    for (const char* option : {"--db", "--name", "--company", "--phone", "--json", "--notify",
                               "--backend", "--service", "--source", "--from-text", "--format",
                               "watch export", "watch import"}) {
      EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
  }
}

TEST_F(WatchCommandTest, AFileThatIsNotAWatchListIsRefusedAndLeftAsItWas) {
  struct Kind {
    const char* name;
    std::function<void()> make;
  };
  // Three files that are not usable lists: plain text, a database with a foreign schema, and a
  // real list cut to half its size.
  const Kind kinds[] = {
      {"a text file", [&] { WriteBytes(db, "YT1 my parcel\n"); }},
      {"another program's database",
       [&] {
         SqlDatabase other(db, SqlDatabase::Mode::ReadWriteCreate);
         other.Execute("CREATE TABLE parcels (number TEXT); INSERT INTO parcels VALUES ('YT1');");
       }},
      {"a damaged watch list",
       [&] {
         std::filesystem::remove(db);
         // Thirty parcels with 300-character names make the file large enough that cutting it in
         // half leaves a damaged database.
         for (int k = 0; k < 30; ++k) Watch({"add", "YT" + std::to_string(k), "--name", std::string(300, 'n')});
         std::filesystem::resize_file(db, std::filesystem::file_size(db) / 2);
       }},
  };
  ParcelServiceStandIn service;
  for (const Kind& kind : kinds) {
    kind.make();
    // The file's bytes are taken before any command runs, to prove afterwards that nothing wrote
    // to it.
    const std::string before = ReadBytes(db);
    const std::vector<std::string> commands[] = {
        {"add", "YT9"}, {"list"}, {"remove", "YT1"}, {"history", "YT1"},
        {"check", "--service", service.BaseUrl()}};
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(kind.name) + ": " + command[0]);
      ChildResult result = Watch(command);
      // Each command, reading or writing, is expected to refuse with status 1. The message names
      // the path and says the file was not changed.
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(IsOneLine(result.err)) << result.err;
      EXPECT_NE(result.err.find(db), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("it was left as it was"), std::string::npos) << result.err;
      EXPECT_TRUE(ReadBytes(db) == before);
    }
    // Removed so that the next kind starts without a list file.
    std::filesystem::remove(db);
  }
}

TEST_F(WatchCommandTest, TheDefaultPathIsUnderXdgDataHomeOrElseHome) {
  struct Row {
    const char* name;
    std::vector<std::string> environment;
    std::string expected;
  };
  std::string base = directory.Path().string();
  // An absolute XDG_DATA_HOME is used as given. A relative one is ignored in favour of
  // HOME/.local/share, as is an unset one.
  const Row rows[] = {
      {"XDG_DATA_HOME", {"XDG_DATA_HOME=" + base + "/data", "HOME=" + base + "/home"},
       base + "/data/parcora/watch.sqlite3"},
      {"XDG_DATA_HOME not absolute", {"XDG_DATA_HOME=data", "HOME=" + base + "/home"},
       base + "/home/.local/share/parcora/watch.sqlite3"},
      {"XDG_DATA_HOME unset", {"-u", "XDG_DATA_HOME", "HOME=" + base + "/home2"},
       base + "/home2/.local/share/parcora/watch.sqlite3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildResult result = RunWatch({"add", "YT1"}, row.environment);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(row.expected));
    struct stat status {};
    // The created folder must be 0700 and the list file 0600.
    ASSERT_EQ(stat(std::filesystem::path(row.expected).parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(row.expected.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the list holds phone digits";
    // A list run with the same environment finds the same file: a header plus YT1.
    EXPECT_EQ(Lines(RunWatch({"list"}, row.environment).out).size(), 2u);
  }
}

// A list that is not there reads as empty; nothing is made for it, neither
// the file nor its folders.
TEST_F(WatchCommandTest, ReadingCommandsOnAMissingListCreateNothing) {
  const std::string data = directory.File("data");
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;
  };
  const Row rows[] = {
      {"list", {"list"}, 0, "NUMBER\tNAME\tCOMPANY\tSTATE\tDELIVERED\tPICKUP CODE\tLATEST TIME\tLATEST ENTRY\tLAST CHECKED"
       "\tLAST FAILURE\n"},
      {"list --json", {"list", "--json"}, 0, "{\"parcels\":[]}\n"},
      {"history", {"history", "YT1"}, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row runs once with the default path and once with --db pointing at a file that does not
    // exist.
    for (bool chosen : {false, true}) {
      std::vector<std::string> arguments = row.arguments;
      if (chosen) arguments.push_back("--db=" + db);
      ChildResult result = RunWatch(arguments, {"XDG_DATA_HOME=" + data});
      EXPECT_EQ(result.exitStatus, row.status) << result.err;
      EXPECT_EQ(result.out, row.out);
    }
  }
  // Neither the data folder nor the chosen file exists afterwards.
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_FALSE(std::filesystem::exists(db));
}

TEST_F(WatchCommandTest, WithoutAFolderForTheListTheMessageNamesTheOption) {
  // With both variables unset there is no default path. The message is expected to point to --db.
  ChildResult result = RunWatch({"list"}, {"-u", "XDG_DATA_HOME", "-u", "HOME"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "parcora-query: neither XDG_DATA_HOME nor HOME is set; give the watch list with --db PATH\n");
}

}  // namespace
