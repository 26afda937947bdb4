// parcora-query watch export and watch import, run as a child process
// against watch lists made in real SQLite files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "watch/sql_database.h"
#include "watch/watch_store.h"
#include "watch_test_support.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int64_t Start = 1'700'000'000;  // 2023-11-14 22:13:20 UTC

ParcelQueryResult Success(std::vector<ParcelTraceEntry> newestFirst, int state, bool delivered = false) {
  ParcelQueryResult result;
  result.entries = std::move(newestFirst);
  result.state = state;
  result.delivered = delivered;
  result.company = "yuantong";
  result.source = "kuaidi100";
  return result;
}

int64_t IdOf(WatchStore& store, const std::string& number) {
  for (const DueParcel& due : store.DueParcels(Start, Politeness::CustomService)) {
    if (due.parcel.number == number) return due.id;
  }
  ADD_FAILURE() << "no parcel " << number;
  return -1;
}

bool IsOneLine(const std::string& text) {
  return text.ends_with("\n") && std::count(text.begin(), text.end(), '\n') == 1;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

// A list with what an export must carry: Chinese names and an emoji, a
// parcel without entries, pickup codes from a message and from a trace, a
// failed check, entries with control characters and line breaks, and a
// name a spreadsheet would run as a formula.
void MakeVariedList(const std::string& path) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {"妈妈的书 📚", std::nullopt, std::string("1234")}, Start);
  store.AddOrUpdate("SF2", {"=HYPERLINK(\"http://x\"),\"鞋\"\n第二行", std::string("shunfeng")}, Start + 1);
  store.AddOrUpdate("JD3", {}, Start + 2);
  store.AddOrUpdate("YT4", {.likelyCompany = "yuantong", .pickupCode = "5-5-9-13"}, Start + 3);
  ParcelQueryResult yt1 = Success({{"2024-05-02 09:00:00", "【上海市】快件已到达驿站，取件码 12-3-4567"},
                                   {"2024-05-01 10:00:00", "含\x7f控制\xc2\x85符\t和\n换行"},
                                   {"2024-05-01 10:00:00", "【杭州市】快件已发出 🚚"}},
                                  5);
  yt1.awaitingPickup = true;
  yt1.pickupCode = "12-3-4567";
  store.Record(IdOf(store, "YT1"), yt1, Start + 100);
  store.Record(IdOf(store, "YT1"), Success({{"2024-05-03 08:00:00", "已签收"}}, 3, true), Start + 2000);
  ParcelQueryResult failed;
  failed.failure = QueryFailure{.kind = FailureKind::PhoneRequired, .serviceMessage = "需要手机尾号"};
  store.Record(IdOf(store, "SF2"), failed, Start + 200);
}

class WatchTransferCommandTest : public ::testing::Test {
 protected:
  // --db goes right after the command.
  ChildResult Watch(std::vector<std::string> arguments, const std::string& list,
                    const std::vector<std::string>& environment = {}) {
    arguments.insert(arguments.begin() + 1, "--db=" + list);
    return RunWatch(arguments, environment);
  }

  TemporaryDirectory directory;
  std::string db = directory.File("watch.sqlite3");
  std::string exported = directory.File("export.json");
};

TEST_F(WatchTransferCommandTest, AnExportImportedIntoAnEmptyListExportsTheSameBytes) {
  MakeVariedList(db);
  ChildResult first = Watch({"export", exported}, db);
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");
  const std::string bytes = ReadBytes(exported);

  // The document says what it is and holds every parcel whole.
  Json document = Json::parse(bytes);
  EXPECT_EQ(document["format"], "parcora-watch-list");
  EXPECT_EQ(document["version"], 1);
  ASSERT_EQ(document["parcels"].size(), 4u);
  const Json& yt1 = document["parcels"][0];
  EXPECT_EQ(yt1["name"], "妈妈的书 📚");
  EXPECT_EQ(yt1["phone"], "1234");
  EXPECT_EQ(yt1["pickupCode"], "12-3-4567");
  EXPECT_EQ(yt1["delivered"], true);
  EXPECT_EQ(yt1["history"].size(), 4u);
  EXPECT_EQ(yt1["history"][0]["context"], "【杭州市】快件已发出 🚚");
  EXPECT_EQ(yt1["history"][1]["context"], "含\x7f控制\xc2\x85符\t和\n换行");
  EXPECT_EQ(yt1["history"][1]["firstSeen"], Start + 100);
  EXPECT_EQ(document["parcels"][1]["lastFailure"]["kind"], "phone-required");
  EXPECT_EQ(document["parcels"][2]["history"], Json::array());
  EXPECT_EQ(document["parcels"][3]["pickupCode"], "5-5-9-13");
  // DEL and C1 controls travel as escapes, so the text is safe on a terminal too.
  EXPECT_EQ(bytes.find('\x7f'), std::string::npos);
  EXPECT_NE(bytes.find("\\u007f"), std::string::npos);

  // Standard output gets the same bytes as the file.
  EXPECT_EQ(Watch({"export"}, db).out, bytes);

  const std::string copy = directory.File("copy.sqlite3");
  ChildResult imported = Watch({"import", exported}, copy);
  ASSERT_EQ(imported.exitStatus, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported 4 parcels (4 new, 0 merged), 4 new entries\n");
  EXPECT_EQ(imported.err, "");
  ChildResult again = Watch({"export", "--format=json"}, copy);
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_TRUE(again.out == bytes) << again.out;
  // The imported list is a list like any other.
  EXPECT_EQ(Watch({"list", "--json"}, copy).out, Watch({"list", "--json"}, db).out);

  // Imported into the list it came from, it changes nothing.
  ChildResult same = Watch({"import", exported}, db);
  EXPECT_EQ(same.out, "imported 4 parcels (0 new, 4 merged), 0 new entries\n");
  EXPECT_TRUE(Watch({"export"}, db).out == bytes);
}

TEST_F(WatchTransferCommandTest, ImportMergesWithoutDoublingOrLosingAndKeepsTheListsFields) {
  {
    WatchStore store(db, WatchAccess::Write);
    store.AddOrUpdate("YT1", {"书"}, Start);
    store.AddOrUpdate("SF2", {std::nullopt, std::string("shunfeng"), std::string("5678")}, Start);
    store.Record(IdOf(store, "YT1"),
                 Success({{"2024-05-01 12:00:00", "到达"}, {"2024-05-01 08:00:00", "揽收"}}, 0), Start + 200);
  }
  auto entry = [](const char* time, const char* context, int64_t firstSeen) {
    return Json{{"time", time}, {"context", context}, {"firstSeen", firstSeen}};
  };
  Json fileYt1 = {{"number", "YT1"}, {"name", "别的名字"}, {"phone", "1234"}, {"company", "yuantong"}};
  fileYt1["history"] = Json::array({entry("2024-05-01 12:00:00", "到达", Start + 100),  // seen earlier
                                    entry("2024-05-02 09:00:00", "派件", Start + 300)});
  Json fileSf2 = {{"number", "SF2"}, {"name", "鞋"}, {"phone", "0000"}, {"company", "zhongtong"}};
  fileSf2["history"] = Json::array({entry("2024-05-01 09:00:00", "揽收", Start + 50)});
  Json fileJd9 = Json::object();
  fileJd9["number"] = "JD9";
  fileJd9["history"] = Json::array({entry("2024-05-01 07:00:00", "下单", Start + 10)});
  Json file = {{"format", "parcora-watch-list"}, {"version", 1}};
  file["parcels"] = Json::array({fileYt1, fileSf2, fileJd9});
  WriteBytes(exported, file.dump());

  ChildResult result = Watch({"import", exported}, db);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "imported 3 parcels (1 new, 2 merged), 3 new entries\n");

  WatchStore store(db, WatchAccess::Read);
  std::vector<ParcelRecord> parcels = store.Records();
  ASSERT_EQ(parcels.size(), 3u);
  const ParcelRecord& yt1 = parcels[0];
  EXPECT_EQ(yt1.name, "书");           // the list's
  EXPECT_EQ(yt1.phone, "1234");        // the file's, the list having none
  EXPECT_EQ(yt1.company, "yuantong");  // the same
  ASSERT_EQ(yt1.history.size(), 3u);
  EXPECT_EQ(yt1.history[0].entry.context, "揽收");
  EXPECT_EQ(yt1.history[0].firstSeen, Start + 200);
  EXPECT_EQ(yt1.history[1].entry.context, "到达");
  EXPECT_EQ(yt1.history[1].firstSeen, Start + 100);  // the earlier of the two
  EXPECT_EQ(yt1.history[2].entry.context, "派件");
  const ParcelRecord& sf2 = parcels[1];
  EXPECT_EQ(sf2.name, "鞋");
  EXPECT_EQ(sf2.phone, "5678");
  EXPECT_EQ(sf2.company, "shunfeng");
  ASSERT_EQ(sf2.history.size(), 1u);
  EXPECT_EQ(parcels[2].number, "JD9");
  ASSERT_EQ(parcels[2].history.size(), 1u);

  // The list's latest entry follows the merged history.
  Json listed = Json::parse(Watch({"list", "--json"}, db).out);
  EXPECT_EQ(listed["parcels"][0]["latest"]["context"], "派件");

  // A second import finds nothing new.
  EXPECT_EQ(Watch({"import", exported}, db).out, "imported 3 parcels (0 new, 3 merged), 0 new entries\n");
}

TEST_F(WatchTransferCommandTest, CsvHasAHeaderQuotesAndDisarmsFormulas) {
  {
    WatchStore store(db, WatchAccess::Write);
    store.AddOrUpdate("YT1", {"@SUM(1+1)", std::nullopt, std::string("1234")}, Start);
    store.AddOrUpdate("JD3", {"书, \"新\""}, Start);
    store.Record(IdOf(store, "YT1"),
                 Success({{"2024-05-01 10:00:00", "-到达\r\n杭州"}, {"2024-05-01 08:00:00", "揽收"}}, 0),
                 Start);
  }
  const std::string csv = directory.File("list.csv");
  ChildResult result = Watch({"export", "--format", "csv", csv}, db, {"TZ=UTC"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes(csv),
            "\xEF\xBB\xBFnumber,name,courier,courier name,phone,state,delivered,awaiting pickup,"
            "pickup code,last checked,time,entry,first seen\r\n"
            "YT1,\"'@SUM(1+1)\",yuantong,圆通速递,1234,在途,no,no,,2023-11-14 22:13:20,"
            "2024-05-01 08:00:00,揽收,2023-11-14 22:13:20\r\n"
            "YT1,\"'@SUM(1+1)\",yuantong,圆通速递,1234,在途,no,no,,2023-11-14 22:13:20,"
            "2024-05-01 10:00:00,\"'-到达\r\n杭州\",2023-11-14 22:13:20\r\n"
            "JD3,\"书, \"\"新\"\"\",,,,,no,no,,,,,\r\n");
  EXPECT_EQ(ModeOf(csv), 0600u);
  // On standard output the same table.
  EXPECT_EQ(Watch({"export", "--format=csv"}, db, {"TZ=UTC"}).out, ReadBytes(csv));
}

TEST_F(WatchTransferCommandTest, AnExportFileIsReadableByItsUserAloneAndNeverTheListItself) {
  MakeVariedList(db);
  // An earlier file that others could read is replaced by a private one.
  WriteBytes(exported, "old");
  ASSERT_EQ(chmod(exported.c_str(), 0644), 0);
  ChildResult result = Watch({"export", exported}, db);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ModeOf(exported), 0600u) << "an export holds phone digits";
  EXPECT_NE(ReadBytes(exported), "old");

  const std::string before = ReadBytes(db);
  ChildResult itself = Watch({"export", db}, db);
  EXPECT_EQ(itself.exitStatus, 1);
  EXPECT_TRUE(IsOneLine(itself.err)) << itself.err;
  EXPECT_TRUE(ReadBytes(db) == before);

  WriteBytes(directory.File("not-a-folder"), "a file");
  ChildResult nowhere = Watch({"export", directory.File("not-a-folder/x.json")}, db);
  EXPECT_EQ(nowhere.exitStatus, 1);
  EXPECT_TRUE(IsOneLine(nowhere.err)) << nowhere.err;
}

// What a refused file says, and that the list is as it was.
struct RefusedFile {
  const char* name;
  std::function<std::string(const std::string& sound)> make;  // from a sound export's bytes
  const char* says;  // in the message
};

std::string Parcels(const std::string& items) {
  return R"({"format":"parcora-watch-list","version":1,"parcels":[)" + items + "]}";
}

std::string Repeated(const std::string& item, size_t times) {
  std::string items;
  for (size_t i = 0; i < times; ++i) items += (i ? "," : "") + item;
  return items;
}

TEST_F(WatchTransferCommandTest, ADamagedOrForeignFileIsRefusedAndChangesNothing) {
  const RefusedFile files[] = {
      {"cut short", [](const std::string& sound) { return sound.substr(0, sound.size() - 3); },
       "is not JSON or is cut short (at byte"},
      {"cut short within a character",
       [](const std::string& sound) { return sound.substr(0, sound.find("妈") + 1); },
       "is not JSON or is cut short (at byte"},
      {"empty", [](const std::string&) { return std::string(); }, "is not JSON"},
      {"a CSV export",
       [](const std::string&) { return std::string("\xEF\xBB\xBFnumber,name\r\nYT1,书\r\n"); },
       "is a CSV export; import reads JSON exports only"},
      {"not JSON", [](const std::string&) { return std::string("YT1 my parcel\n"); }, "is not JSON"},
      {"not UTF-8", [](const std::string&) { return Parcels("{\"number\":\"YT\xff\"}"); },
       "is not UTF-8 text (at byte"},
      {"another format",
       [](const std::string&) { return std::string(R"({"format":"other","version":1,"parcels":[]})"); },
       "is not a Parcora watch-list export (its format is 'other')"},
      {"no format", [](const std::string&) { return std::string(R"({"version":1,"parcels":[]})"); },
       "is not a Parcora watch-list export"},
      {"a list at the top", [](const std::string&) { return std::string("[]"); },
       "is not a Parcora watch-list export"},
      {"a newer version",
       [](const std::string&) {
         return std::string(R"({"format":"parcora-watch-list","version":2,"parcels":[{"number":7}]})");
       },
       "was written by a newer Parcora (export version 2, this one reads up to 1)"},
      {"version as a string",
       [](const std::string&) {
         return std::string(R"({"format":"parcora-watch-list","version":"1","parcels":[]})");
       },
       "is damaged: version must be an integer"},
      {"no parcels",
       [](const std::string&) { return std::string(R"({"format":"parcora-watch-list","version":1})"); },
       "is damaged: it has no parcels"},
      {"parcels as an object",
       [](const std::string&) {
         return std::string(R"({"format":"parcora-watch-list","version":1,"parcels":{}})");
       },
       "is damaged: parcels must be an array"},
      {"a number as an integer", [](const std::string&) { return Parcels(R"({"number":1})"); },
       "is damaged: parcels[0].number must be a string"},
      {"an empty number", [](const std::string&) { return Parcels(R"({"number":"A"},{"number":""})"); },
       "is damaged: parcels[1].number is empty"},
      {"a zero in a number", [](const std::string&) { return Parcels(R"({"number":"YT\u0000"})"); },
       "is damaged: parcels[0].number holds a zero byte"},
      {"no number", [](const std::string&) { return Parcels(R"({"name":"书"})"); },
       "is damaged: parcels[0] has no number"},
      {"a number twice", [](const std::string&) { return Parcels(R"({"number":"A","number":"B"})"); },
       "is damaged: parcels[0].number is given twice"},
      {"a name of null", [](const std::string&) { return Parcels(R"({"number":"A","name":null})"); },
       "is damaged: parcels[0].name must be a string"},
      {"a state out of range", [](const std::string&) { return Parcels(R"({"number":"A","state":15})"); },
       "is damaged: parcels[0].state is out of range"},
      {"a state as a string", [](const std::string&) { return Parcels(R"({"number":"A","state":"5"})"); },
       "is damaged: parcels[0].state must be an integer or null"},
      {"delivered as a word", [](const std::string&) { return Parcels(R"({"number":"A","delivered":"yes"})"); },
       "is damaged: parcels[0].delivered must be true or false"},
      {"an entry without a time",
       [](const std::string&) { return Parcels(R"({"number":"A","history":[{"context":"x"}]})"); },
       "is damaged: parcels[0].history[0] has no time"},
      {"an entry's time as a number",
       [](const std::string&) {
         return Parcels(R"({"number":"A","history":[{"time":"t","context":"x"},{"time":5,"context":"x"}]})");
       },
       "is damaged: parcels[0].history[1].time must be a string"},
      {"a first-seen time with a fraction",
       [](const std::string&) {
         return Parcels(R"({"number":"A","history":[{"time":"t","context":"x","firstSeen":1.5}]})");
       },
       "is damaged: parcels[0].history[0].firstSeen must be an integer"},
      {"a time beyond 64 bits",
       [](const std::string&) { return Parcels(R"({"number":"A","addedAt":18446744073709551615})"); },
       "is damaged: parcels[0].addedAt is out of range"},
      {"an entry that is no object",
       [](const std::string&) { return Parcels(R"({"number":"A","history":["x"]})"); },
       "is damaged: parcels[0].history[0] must be an object"},
      {"a name longer than 1 MiB",
       [](const std::string&) {
         return Parcels(R"({"number":"A","name":")" + std::string(size_t{1} << 20, 'n') + "\"}");
       },
       "holds a string or number longer than 1 MiB (at byte"},
      {"a number of more than a million digits",
       [](const std::string&) {
         return Parcels(R"({"number":"A","addedAt":)" + std::string((size_t{1} << 20) + 1, '7') + "}");
       },
       "holds a string or number longer than 1 MiB (at byte"},
      {"deeply nested",
       [](const std::string&) {
         return Parcels(R"({"number":"A","later":)" + std::string(100000, '[') +
                        std::string(100000, ']') + "}");
       },
       "is nested deeper than an export"},
      {"too many parcels",
       [](const std::string&) { return Parcels(Repeated(R"({"number":"A"})", 20001)); },
       "holds more than 20000 parcels"},
      {"too many entries",
       [](const std::string&) {
         return Parcels(R"({"number":"A","history":[)" +
                        Repeated(R"({"time":"","context":""})", 200001) + "]}");
       },
       "holds more than 200000 entries"},
  };
  MakeVariedList(db);
  ASSERT_EQ(Watch({"export", exported}, db).exitStatus, 0);
  const std::string sound = ReadBytes(exported);
  const std::string before = ReadBytes(db);
  const std::string unmade = directory.File("unmade.sqlite3");
  const std::string file = directory.File("refused.json");
  for (const RefusedFile& refused : files) {
    SCOPED_TRACE(refused.name);
    WriteBytes(file, refused.make(sound));
    for (const std::string& list : {db, unmade}) {
      ChildResult result = Watch({"import", file}, list);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(IsOneLine(result.err)) << result.err;
      EXPECT_TRUE(result.err.starts_with("parcora-query: " + file + " ")) << result.err;
      EXPECT_NE(result.err.find(refused.says), std::string::npos) << result.err;
      EXPECT_TRUE(result.err.ends_with("; nothing was imported\n")) << result.err;
    }
    EXPECT_TRUE(ReadBytes(db) == before);
    EXPECT_FALSE(std::filesystem::exists(unmade));
  }
}

TEST_F(WatchTransferCommandTest, AFileThatCannotBeReadWhollyIsRefusedUnread) {
  struct Row {
    const char* name;
    std::function<std::string()> make;  // the path to import
    const char* says;
  };
  const Row rows[] = {
      {"missing", [&] { return directory.File("absent.json"); }, "cannot read"},
      {"a folder", [&] { return directory.Path().string(); }, "is not a regular file"},
      {"larger than 32 MiB",
       [&] {
         const std::string large = directory.File("large.json");
         WriteBytes(large, Parcels(""));
         std::filesystem::resize_file(large, (size_t{32} << 20) + 1);  // a hole: no disk used
         return large;
       },
       "is larger than 32 MiB"},
  };
  MakeVariedList(db);
  const std::string before = ReadBytes(db);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChildResult result = Watch({"import", row.make()}, db);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(IsOneLine(result.err)) << result.err;
    EXPECT_NE(result.err.find(row.says), std::string::npos) << result.err;
    EXPECT_TRUE(ReadBytes(db) == before);
  }
}

// The import is one transaction: a parcel the file cannot store undoes the
// parcels before it.
TEST_F(WatchTransferCommandTest, AnImportThatFailsMidwayLeavesTheListAsItWas) {
  MakeVariedList(db);
  {
    // A rule of the file's own that refuses one number.
    SqlDatabase raw(db, SqlDatabase::Mode::ReadWrite);
    raw.Execute("CREATE TRIGGER refuse_bad BEFORE INSERT ON parcels WHEN NEW.number = 'BAD'"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }
  const std::string before = ReadBytes(db);
  WriteBytes(exported, Parcels(R"({"number":"NEW1","history":[{"time":"t","context":"c"}]},)"
                               R"({"number":"YT1","name":"x","history":[{"time":"t","context":"c"}]},)"
                               R"({"number":"BAD"})"));
  ChildResult result = Watch({"import", exported}, db);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(IsOneLine(result.err)) << result.err;
  EXPECT_TRUE(ReadBytes(db) == before);
  WatchStore store(db, WatchAccess::Read);
  EXPECT_EQ(store.Records().size(), 4u);
}

}  // namespace
