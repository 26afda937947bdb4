// parcora-query watch check against a stand-in tracking service whose
// replies change between checks, and what must never happen to the history:
// doubled by two checks at once, lost by a check killed midway, or written
// to the terminal unsafely.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "support/official_service.h"
#include "watch/watch_store.h"
#include "watch_test_support.h"

namespace {

class WatchCheckCommandTest : public ::testing::Test {
 protected:
  // Puts --db=PATH right after the subcommand, so the arguments after it keep their order. The
  // caller must pass at least the subcommand, because the insert is at begin() + 1.
  ChildResult Watch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, "--db=" + db);
    return RunWatch(arguments);
  }
  ChildResult Check(std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"check", "--service", service.BaseUrl()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Watch(arguments);
  }

  TemporaryDirectory directory;
  // Built from directory, so it must be declared after it: members are initialised in declaration
  // order.
  std::string db = directory.File("watch.sqlite3");
  ParcelServiceStandIn service;
};

// Four checks in a row. The first prints the history, the second prints nothing, the third prints
// only what is new, and the fourth leaves the delivered parcel alone.
TEST_F(WatchCheckCommandTest, NewEntriesArePrintedOnceAndDeliveryEndsTheQueries) {
  Watch({"add", "YT1", "--name", "书"});
  Watch({"add", "ZT2"});
  service.Serve("YT1", {{"2024-05-01 12:00:00", "【杭州市】已发出"}, {"2024-05-01 08:00:00", "已揽收"}});
  service.Serve("ZT2", {});

  // Each printed line is label, time and text, separated by tabs. The label is the parcel's name
  // where it has one, as for YT1, and otherwise its number.
  ChildResult first = Check();
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out,
            "书\t2024-05-01 08:00:00\t已揽收\n"
            "书\t2024-05-01 12:00:00\t【杭州市】已发出\n");

  // Same replies as before, so no entry is new and standard output stays empty.
  ChildResult quiet = Check();
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.out, "");

  // YT1 now has one more entry, is marked delivered, and has state 3. ZT2 gets its first entry.
  service.Serve("YT1", {{"2024-05-02 09:00:00", "已签收"}, {"2024-05-01 12:00:00", "【杭州市】已发出"},
                        {"2024-05-01 08:00:00", "已揽收"}},
                /*delivered=*/true, 3);
  service.Serve("ZT2", {{"2024-05-02 10:00:00", "运输中"}});
  ChildResult delivered = Check();
  EXPECT_EQ(delivered.out,
            "书\t2024-05-02 09:00:00\t已签收\n"
            "ZT2\t2024-05-02 10:00:00\t运输中\n");

  Check();
  EXPECT_EQ(service.TraceRequests("YT1"), 3);
  EXPECT_EQ(service.TraceRequests("ZT2"), 4);

  // The list has a header line plus one line per parcel. YT1's line shows its name, the courier's
  // display name, the label for state 3, "yes" for delivered, "-" for the pickup code, and then
  // the latest entry.
  auto list = Lines(Watch({"list"}).out);
  ASSERT_EQ(list.size(), 3u);
  // People read the courier's name; scripts get its code from --json.
  EXPECT_TRUE(list[1].starts_with("YT1\t书\t圆通速递\t签收\tyes\t-\t2024-05-02 09:00:00\t已签收\t")) << list[1];
  // The history holds every entry once, oldest first, even though the last reply repeated the two
  // earlier ones.
  auto history = Watch({"history", "YT1"});
  EXPECT_EQ(history.out,
            "2024-05-01 08:00:00\t已揽收\n"
            "2024-05-01 12:00:00\t【杭州市】已发出\n"
            "2024-05-02 09:00:00\t已签收\n");
}

// The courier of a parcel is asked for once: a check of parcels whose courier
// is known (named with --company, or learnt at an earlier check) sends one
// request per parcel.
TEST_F(WatchCheckCommandTest, AParcelWhoseCourierIsKnownIsAskedWithTheTraceRequestAlone) {
  Watch({"add", "YT1"});
  // This parcel's courier is given on the command line, so the first check needs no detect request
  // for it.
  Watch({"add", "SF2", "--company", "shunfeng"});
  Watch({"add", "YT3"});
  for (const char* number : {"YT1", "SF2", "YT3"}) service.Serve(number, {{"2024-05-01 08:00:00", "已揽收"}});

  EXPECT_EQ(Check().exitStatus, 0);
  // The request log is in the order the parcels were added. Each parcel with no known courier gets
  // a detect request just before its trace.
  EXPECT_EQ(service.RequestLog(),
            (std::vector<std::string>{"detect YT1", "trace YT1 yuantong", "trace SF2 shunfeng",
                                      "detect YT3", "trace YT3 yuantong"}));
  service.ClearRequestLog();
  // The couriers detected at the first check were stored, so this second check sends only trace
  // requests.
  EXPECT_EQ(Check().exitStatus, 0);
  EXPECT_EQ(service.RequestLog(),
            (std::vector<std::string>{"trace YT1 yuantong", "trace SF2 shunfeng", "trace YT3 yuantong"}));

  // "" takes the named courier back: the parcel's courier is detected again.
  Watch({"add", "SF2", "--company", ""});
  // SF2's courier is cleared, so the next check detects it and traces with the courier it learns.
  service.ClearRequestLog();
  EXPECT_EQ(Check().exitStatus, 0);
  EXPECT_EQ(service.RequestLog(),
            (std::vector<std::string>{"trace YT1 yuantong", "detect SF2", "trace SF2 yuantong",
                                      "trace YT3 yuantong"}));
}

// Without an option the check asks the sources file's sources in its order;
// --source chooses among them, each with its section (account, address).
TEST_F(WatchCheckCommandTest, TheSourcesFileOrSourceChoosesWhomACheckAsks) {
  OfficialService official;
  const std::string config = directory.File("config");
  std::filesystem::create_directories(config + "/parcora");
  const std::string sources = config + "/parcora/sources.toml";
  // The order list puts the official source first. Each source's section gives its base address;
  // the official one also carries the account name and key.
  WriteBytes(sources, std::string("order = [\"kuaidi100-official\", \"kuaidi100\"]\n") +
                          "[kuaidi100-official]\ncustomer = \"" + OfficialService::Customer +
                          "\"\nkey = \"" + OfficialService::Key + "\"\nbase = \"" +
                          official.BaseUrl() + "\"\n[kuaidi100]\nbase = \"" + service.BaseUrl() +
                          "\"\n");
  // Before any check reads the file, it is limited to owner read and write, since it carries the
  // account key.
  std::filesystem::permissions(sources, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write);
  Watch({"add", "YT1"});
  service.Serve("YT1", {{"2024-05-01 08:00:00", "已揽收"}});

  struct Row {
    const char* name;
    std::vector<std::string> options;
    bool asksOfficial;
  };
  const Row rows[] = {
      {"the file's order", {}, true},
      {"--source of the web endpoints", {"--source", "kuaidi100"}, false},
      {"--source of the official API", {"--source=kuaidi100-official"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const size_t officialBefore = official.Requests().size();
    service.ClearRequestLog();
    std::vector<std::string> arguments = {"check", "--db", db};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    // Points the child at the test's config folder, where parcora/sources.toml is found.
    ChildResult check = RunWatch(arguments, {"XDG_CONFIG_HOME=" + config});
    EXPECT_EQ(check.exitStatus, 0) << check.err;
    EXPECT_EQ(official.Requests().size() > officialBefore, row.asksOfficial);
    EXPECT_EQ(service.RequestLog().empty(), row.asksOfficial);
  }

  // A file that cannot be used stops the check before it asks anyone.
  WriteBytes(sources, "order = [\"kuaidi100\", \"nobody\"]\n");
  ChildResult refused = RunWatch({"check", "--db", db}, {"XDG_CONFIG_HOME=" + config});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.err, "parcora-query: " + sources +
                             ":1: 'order' names no source (kuaidi100, kdniao, kuaidi100-official)\n");
}

TEST_F(WatchCheckCommandTest, AFailingParcelGivesStatus1AndItsReasonInTheListAndTheJson) {
  Watch({"add", "YT1"});
  Watch({"add", "GONE9", "--name", "lost"});
  service.Serve("YT1", {{"2024-05-01 08:00:00", "已揽收"}});

  // With --json the check writes one document with a "parcels" array in list order. A failed
  // parcel has an "error" object instead of new entries.
  ChildResult check = Check({"--json"});
  EXPECT_EQ(check.exitStatus, 1);
  auto document = nlohmann::json::parse(check.out);
  ASSERT_EQ(document["parcels"].size(), 2u);
  EXPECT_EQ(document["parcels"][0]["newEntries"],
            nlohmann::json::parse(R"([{"time":"2024-05-01 08:00:00","context":"已揽收"}])"));
  EXPECT_FALSE(document["parcels"][0].contains("error"));
  EXPECT_EQ(document["parcels"][1]["name"], "lost");
  EXPECT_EQ(document["parcels"][1]["error"]["kind"], "not-found");
  // rfind(..., 0) == 0 checks that stderr starts with this prefix. The prefix names the number,
  // the name in parentheses and the failure kind.
  EXPECT_EQ(check.err.rfind("parcora-query: GONE9 (lost): not-found: ", 0), 0u) << check.err;

  // The failing parcel is the third line, after the header and YT1. Its last column holds the
  // failure kind and reason.
  auto list = Lines(Watch({"list"}).out);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_NE(list[2].find("\tnot-found: "), std::string::npos) << list[2];
  auto json = nlohmann::json::parse(Watch({"list", "--json"}).out);
  EXPECT_EQ(json["parcels"][1]["lastError"]["kind"], "not-found");
  // failures counts the failed checks in a row; it is 1 after the first one.
  EXPECT_EQ(json["parcels"][1]["failures"], 1);

  // Once it answers, the reason goes.
  service.Serve("GONE9", {});
  // An empty but successful reply counts as an answer. The check exits 0 and lastError becomes
  // null.
  EXPECT_EQ(Check().exitStatus, 0);
  json = nlohmann::json::parse(Watch({"list", "--json"}).out);
  EXPECT_TRUE(json["parcels"][1]["lastError"].is_null());
}

// A waiting-for-pickup entry sets awaitingPickup and the code read from its text. After delivery
// the flag is cleared, but the code is kept.
TEST_F(WatchCheckCommandTest, AParcelWaitingForPickupShowsItsCodeAndKeepsItOnceDelivered) {
  Watch({"add", "YT1"});
  // State 5 is served, not delivered. The newest entry's text holds the pickup code that the check
  // is expected to pull out.
  service.Serve("YT1", {{"2024-05-02 09:00:00", "【上海市】快件已到达菜鸟驿站，请凭取件码 12-3-4567 取件"},
                        {"2024-05-01 08:00:00", "已揽收"}},
                false, 5);
  ChildResult waiting = Check({"--json"});
  EXPECT_EQ(waiting.exitStatus, 0) << waiting.err;
  // The courier was learnt by detection. It is reported both as a code and as a display name,
  // along with the source that answered.
  auto checked = nlohmann::json::parse(waiting.out)["parcels"][0];
  EXPECT_EQ(checked["company"], "yuantong");
  EXPECT_EQ(checked["companyName"], "圆通速递");
  EXPECT_EQ(checked["source"], "kuaidi100");
  EXPECT_EQ(checked["awaitingPickup"], true);
  EXPECT_EQ(checked["pickupCode"], "12-3-4567");

  // Delivered with state 3. The newest text no longer holds a code, yet the stored code must stay.
  service.Serve("YT1", {{"2024-05-02 18:00:00", "已签收，签收人凭取货码签收"},
                        {"2024-05-02 09:00:00", "【上海市】快件已到达菜鸟驿站，请凭取件码 12-3-4567 取件"},
                        {"2024-05-01 08:00:00", "已揽收"}},
                true, 3);
  EXPECT_EQ(Check().exitStatus, 0);
  auto listed = nlohmann::json::parse(Watch({"list", "--json"}).out)["parcels"][0];
  EXPECT_EQ(listed["delivered"], true);
  EXPECT_EQ(listed["awaitingPickup"], false);
  EXPECT_EQ(listed["pickupCode"], "12-3-4567");
  EXPECT_EQ(listed["source"], "kuaidi100");
  EXPECT_EQ(listed["companyName"], "圆通速递");
  // In the text list the pickup code is the sixth column. "-" in the name column means no name was
  // given.
  auto lines = Lines(Watch({"list"}).out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].starts_with("YT1\t-\t圆通速递\t签收\tyes\t12-3-4567\t2024-05-02 18:00:00\t"))
      << lines[1];
}

// A name and an entry text travel through the command line, the service reply, the check output,
// the list, the history and the file itself. Each must come back byte for byte in every place.
TEST_F(WatchCheckCommandTest, NamesAndEntriesKeepEveryCharacterFromTheCommandLineToTheFile) {
  // Characters code page 936 lacks (📚, 📦, 䶮) stay whole everywhere.
  const std::string name = "Bücher 📚";
  const std::string context = "📦 已到 䶮";
  Watch({"add", "YT1", "--name", name});
  service.Serve("YT1", {{"2024-05-01 08:00:00", context}});

  ChildResult check = Check({"--json"});
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  auto checked = nlohmann::json::parse(check.out);
  EXPECT_EQ(checked["parcels"][0]["name"], name);
  EXPECT_EQ(checked["parcels"][0]["newEntries"][0]["context"], context);
  auto list = nlohmann::json::parse(Watch({"list", "--json"}).out);
  EXPECT_EQ(list["parcels"][0]["name"], name);
  EXPECT_EQ(list["parcels"][0]["latest"]["context"], context);
  EXPECT_EQ(Watch({"history", "YT1"}).out, "2024-05-01 08:00:00\t" + context + "\n");
  auto history = nlohmann::json::parse(Watch({"history", "YT1", "--json"}).out);
  EXPECT_EQ(history["entries"][0]["context"], context);

  // Reads the file through a separate read-only connection. This checks that the stored columns
  // hold the same UTF-8 bytes, not a converted form.
  SqlDatabase raw(db, SqlDatabase::Mode::ReadOnly);
  EXPECT_EQ(raw.QueryText("SELECT name FROM parcels"), name);
  EXPECT_EQ(raw.QueryText("SELECT context FROM entries"), context);
}

TEST_F(WatchCheckCommandTest, HostileEntriesArePrintedSafely) {
  // The name holds an escape sequence ended by a BEL byte. It must be neutralised wherever it is
  // printed as a label.
  Watch({"add", "YT1", "--name", "evil\x1b]0;title\x07name"});
  // One entry of escapes, CR, LF, tab, DEL and a C1 byte; one that opens with a multi-byte
  // sequence; one of 200000 characters. This covers the dangerous characters and a very long line.
  std::vector<ServedEntry> entries = {
      {"2024-05-01 10:00:00", "\x1b[2J\x1b[31mred\r\nforged line\tcell\x7f\xc2\x9b"},
      {"2024-05-01 09:00:00", "\xe2\x80\xae" "desrever"},
      {"2024-05-01 08:00:00", std::string(200000, 'x')},
  };
  // 3000 more entries with made-up, distinct times. This checks that a large reply is printed in
  // full, one line per entry.
  for (int k = 0; k < 3000; ++k) entries.push_back({"2024-04-" + std::to_string(10000 + k), "many"});
  service.Serve("YT1", entries);

  ChildResult check = Check();
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  auto lines = Lines(check.out);
  // Line count equals entry count, so no entry was dropped and no embedded newline split a line.
  ASSERT_EQ(lines.size(), entries.size());
  for (const std::string& line : lines) {
    // Exactly two tabs per line: the tab inside an entry must have been replaced, leaving only the
    // two separators.
    ASSERT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line.substr(0, 200);
    // Any control byte below 0x20 other than the separator tab would fail here. This includes ESC,
    // CR and LF.
    for (unsigned char c : line) ASSERT_TRUE(c >= 0x20 || c == '\t') << int(c);
    ASSERT_EQ(line.find("\x7f"), std::string::npos);
    ASSERT_EQ(line.find("\xc2\x9b"), std::string::npos);
    ASSERT_EQ(line.find("\xe2\x80\xae"), std::string::npos);
  }
  // The escapes, DEL and U+009B are replaced on the way out.
  EXPECT_EQ(lines.back(), "evil\xef\xbf\xbd]0;title\xef\xbf\xbdname\t2024-05-01 10:00:00\t"
                          "\xef\xbf\xbd[2J\xef\xbf\xbd[31mred  forged line cell\xef\xbf\xbd\xef\xbf\xbd");
  // The plain history is printed through the same guard, with one line per stored entry.
  EXPECT_EQ(Lines(Watch({"history", "YT1"}).out).size(), entries.size());
  // Stored as they came: the history's JSON holds the control characters escaped.
  auto history = nlohmann::json::parse(Watch({"history", "YT1", "--json"}).out);
  // The raw bytes, control characters included, are stored unchanged. Only what reaches the
  // terminal is altered.
  EXPECT_EQ(history["entries"].back()["context"], "\x1b[2J\x1b[31mred\r\nforged line\tcell\x7f\xc2\x9b");
}

// Two check processes run on one list at once. Together they must print each of the 48 entries
// exactly once and store each exactly once.
TEST_F(WatchCheckCommandTest, TwoChecksAtOnceStoreAndPrintEachNewEntryOnce) {
  constexpr int Parcels = 12;
  constexpr int EntriesEach = 4;
  for (int p = 0; p < Parcels; ++p) {
    std::string number = "P" + std::to_string(p);
    Watch({"add", number});
    std::vector<ServedEntry> entries;
    // Times "2024-05-04" down to "2024-05-01", newest first. Each entry text carries the parcel
    // number, so the 48 lines are distinct.
    for (int e = EntriesEach; e > 0; --e) entries.push_back({"2024-05-0" + std::to_string(e), number + " step"});
    service.Serve(number, entries);
  }
  // Both children are started before either is waited on, so their checks overlap.
  auto one = StartWatch({"check", "--db", db, "--service", service.BaseUrl()});
  auto two = StartWatch({"check", "--db", db, "--service", service.BaseUrl()});
  ChildResult first = one->Finish();
  ChildResult second = two->Finish();
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(second.exitStatus, 0) << second.err;

  std::vector<std::string> printed = Lines(first.out);
  auto more = Lines(second.out);
  printed.insert(printed.end(), more.begin(), more.end());
  std::set<std::string> distinct(printed.begin(), printed.end());
  // 12 parcels × 4 entries = 48. A parcel handled by both checks would show up here as a longer
  // total.
  EXPECT_EQ(printed.size(), size_t(Parcels * EntriesEach));
  // A set with as many members as printed lines means no line was printed twice.
  EXPECT_EQ(distinct.size(), printed.size());

  // Opened read-only after both children have ended. Each history must hold exactly its four
  // entries.
  WatchStore store(db, WatchAccess::Read);
  for (int p = 0; p < Parcels; ++p) {
    EXPECT_EQ(store.History("P" + std::to_string(p))->size(), size_t(EntriesEach));
  }
}

// A check killed while waiting on one parcel must leave the earlier parcels fully stored and the
// file intact. The next check then picks up the rest.
TEST_F(WatchCheckCommandTest, ACheckKilledMidwayLeavesEveryFinishedParcelStored) {
  for (const char* number : {"P1", "P2", "P3", "P4"}) {
    Watch({"add", number});
    service.Serve(number, {{"2024-05-01 09:00:00", std::string(number) + " out"},
                           {"2024-05-01 08:00:00", std::string(number) + " in"}});
  }
  service.Stall("P3");
  auto check = StartWatch({"check", "--db", db, "--service", service.BaseUrl()});
  ASSERT_TRUE(service.WaitForDetection("P3"));
  // SIGKILL cannot be caught, so the child gets no chance to tidy up. Whatever is on disk is what
  // it had committed.
  check->Signal(SIGKILL);
  ChildResult killed = check->Finish();
  // The test expects -1 here for a child ended by a signal.
  EXPECT_EQ(killed.exitStatus, -1);
  // What was printed had been stored.
  EXPECT_EQ(Lines(killed.out).size(), 4u) << killed.out;

  {
    WatchStore store(db, WatchAccess::Write);  // a write open checks every page
    EXPECT_EQ(SqlDatabase(db, SqlDatabase::Mode::ReadOnly).QueryText("PRAGMA integrity_check"),
              "ok");
    EXPECT_EQ(store.History("P1")->size(), 2u);
    EXPECT_EQ(store.History("P2")->size(), 2u);
    // P3 was in flight and P4 was never reached, so neither has stored entries. History still
    // finds both, because they are on the list.
    EXPECT_EQ(store.History("P3")->size(), 0u);
    EXPECT_EQ(store.History("P4")->size(), 0u);
  }
  // The next check goes on from there.
  service.ReleaseStalls();
  // With the stall lifted, a normal check prints the four entries of P3 and P4 that the killed
  // check never stored.
  ChildResult next = Check();
  EXPECT_EQ(next.exitStatus, 0) << next.err;
  EXPECT_EQ(Lines(next.out).size(), 4u) << next.out;
}

}  // namespace
