// The watch list's store over a real SQLite file.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "text/code_page.h"
#include "watch/watch_store.h"
#include "watch_test_support.h"

namespace {

constexpr int64_t Start = 1'700'000'000;

ParcelQueryResult Success(std::vector<ParcelTraceEntry> newestFirst, bool delivered = false,
                          std::optional<int> state = 0) {
  ParcelQueryResult result;
  result.entries = std::move(newestFirst);
  result.delivered = delivered;
  result.state = state;
  result.company = "yuantong";
  return result;
}

ParcelQueryResult Failure(FailureKind kind, std::string serviceWords) {
  ParcelQueryResult result;
  result.failure = QueryFailure{.kind = kind, .serviceMessage = std::move(serviceWords)};
  return result;
}

ParcelTraceEntry Entry(const std::string& time, const std::string& utf8) {
  return {time, std::string(utf8)};
}

int64_t IdOf(WatchStore& store, const std::string& number) {
  for (const DueParcel& due : store.DueParcels(Start, Politeness::CustomService)) {
    if (due.parcel.number == number) return due.id;
  }
  ADD_FAILURE() << "no parcel " << number;
  return -1;
}

class WatchStoreTest : public ::testing::Test {
 protected:
  // One number the file holds, read through a connection of the test's own.
  int64_t Raw(const char* sql) {
    return SqlDatabase(path, SqlDatabase::Mode::ReadOnly).QueryInteger(sql);
  }

  TemporaryDirectory directory;
  std::string path = directory.File("watch.sqlite3");
};

TEST_F(WatchStoreTest, AddingAgainChangesOnlyTheFieldsGivenAndEmptyClears) {
  WatchStore store(path, WatchAccess::Write);
  EXPECT_EQ(store.AddOrUpdate("YT1", {"妈妈的书", std::string("yuantong"), std::string("1234")}, Start),
            AddOutcome::Added);
  EXPECT_EQ(store.AddOrUpdate("SF2", {}, Start), AddOutcome::Added);
  EXPECT_EQ(store.AddOrUpdate("YT1", {std::nullopt, std::string(""), std::nullopt}, Start),
            AddOutcome::Updated);

  auto due = store.DueParcels(Start, Politeness::CustomService);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].parcel.number, "YT1");
  EXPECT_EQ(due[0].parcel.name, "妈妈的书");
  EXPECT_EQ(due[0].parcel.company, "");
  EXPECT_EQ(due[0].parcel.phone, "1234");
  EXPECT_EQ(due[1].parcel.number, "SF2");
  EXPECT_EQ(due[1].parcel.name, "");
}

TEST_F(WatchStoreTest, ListShowsTheLatestEntryTheStateAndTheLastFailure) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {"书", std::nullopt, std::nullopt}, Start);
  store.AddOrUpdate("SF2", {}, Start);
  store.AddOrUpdate("JD3", {std::nullopt, std::string("jd"), std::nullopt}, Start);
  // The latest is the greatest time, whatever order the service lists them in.
  store.Record(IdOf(store, "YT1"),
               Success({Entry("2024-05-01 10:00:00", "中"), Entry("2024-05-02 09:00:00", "新"),
                        Entry("2024-04-30 08:00:00", "旧")},
                       false, 5),
               Start + 10);
  store.Record(IdOf(store, "SF2"), Failure(FailureKind::PhoneRequired, "快递公司参数异常：验证码错误"), Start + 20);

  auto list = store.List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].number, "YT1");
  EXPECT_EQ(list[0].name, "书");
  EXPECT_EQ(list[0].company, "yuantong");  // the one the query used, none being given
  EXPECT_EQ(list[0].state, 5);
  ASSERT_TRUE(list[0].latest);
  EXPECT_EQ(list[0].latest->time, "2024-05-02 09:00:00");
  EXPECT_EQ(list[0].latest->context, "新");
  EXPECT_EQ(list[0].lastChecked, Start + 10);
  EXPECT_FALSE(list[0].lastFailure);

  EXPECT_FALSE(list[1].latest);
  ASSERT_TRUE(list[1].lastFailure);
  EXPECT_EQ(list[1].lastFailure->kind, FailureKind::PhoneRequired);
  EXPECT_EQ(list[1].lastFailure->serviceMessage, "快递公司参数异常：验证码错误");
  EXPECT_EQ(list[1].failures, 1);
  EXPECT_EQ(list[1].lastChecked, Start + 20);

  EXPECT_EQ(list[2].company, "jd");
  EXPECT_FALSE(list[2].lastChecked);
  EXPECT_FALSE(list[2].state);
}

TEST_F(WatchStoreTest, EntriesAreStoredOnceAndHistoryIsOldestFirst) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {}, Start);
  int64_t id = IdOf(store, "YT1");
  auto first = store.Record(
      id, Success({Entry("2024-05-01 10:00:00", "到达"), Entry("2024-05-01 08:00:00", "揽收"),
                   Entry("2024-05-01 08:00:00", "揽收")}),  // listed twice in one reply
      Start);
  EXPECT_EQ(first.newEntries, (std::vector<ParcelTraceEntry>{Entry("2024-05-01 08:00:00", "揽收"),
                                                             Entry("2024-05-01 10:00:00", "到达")}));
  // Same time, other text: a new entry; same time and text: not.
  auto second = store.Record(
      id, Success({Entry("2024-05-01 10:00:00", "派件"), Entry("2024-05-01 10:00:00", "到达"),
                   Entry("2024-05-01 08:00:00", "揽收")}),
      Start + 1800);
  EXPECT_EQ(second.newEntries, (std::vector<ParcelTraceEntry>{Entry("2024-05-01 10:00:00", "派件")}));

  auto history = store.History("YT1");
  ASSERT_TRUE(history);
  std::vector<ParcelTraceEntry> entries;
  for (const StoredEntry& stored : *history) entries.push_back(stored.entry);
  EXPECT_EQ(entries, (std::vector<ParcelTraceEntry>{Entry("2024-05-01 08:00:00", "揽收"),
                                                    Entry("2024-05-01 10:00:00", "到达"),
                                                    Entry("2024-05-01 10:00:00", "派件")}));
  EXPECT_EQ(history->back().firstSeen, Start + 1800);
  EXPECT_FALSE(store.History("NOPE"));
}

TEST_F(WatchStoreTest, RemovingAParcelTakesItsEntriesAndARecordForItStoresNothing) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {}, Start);
  store.AddOrUpdate("SF2", {}, Start);
  int64_t id = IdOf(store, "YT1");
  store.Record(id, Success({Entry("t1", "a"), Entry("t0", "b")}), Start);
  store.Record(IdOf(store, "SF2"), Success({Entry("t1", "a")}), Start);

  EXPECT_TRUE(store.Remove("YT1"));
  EXPECT_FALSE(store.Remove("YT1"));
  EXPECT_EQ(Raw("SELECT count(*) FROM entries"), 1);
  // A check that was querying it when it went stores nothing for it.
  RecordedCheck late = store.Record(id, Success({Entry("t2", "c")}), Start + 5);
  EXPECT_TRUE(late.parcelGone);
  EXPECT_EQ(Raw("SELECT count(*) FROM entries"), 1);
}

TEST_F(WatchStoreTest, ClearingDeliveredRemovesOnlyThoseNamedThatAreDelivered) {
  WatchStore store(path, WatchAccess::Write);
  for (const char* number : {"YT1", "SF2", "ZT3"}) store.AddOrUpdate(number, {}, Start);
  store.Record(IdOf(store, "YT1"), Success({Entry("t1", "已签收")}, true, 3), Start);
  store.Record(IdOf(store, "SF2"), Success({Entry("t1", "已签收")}, true, 3), Start);
  store.Record(IdOf(store, "ZT3"), Success({Entry("t1", "派件中")}), Start);

  // SF2 was not on the list the user was asked about; ZT3 is on its way;
  // NOPE is not on the list at all.
  EXPECT_EQ(store.RemoveDelivered({"YT1", "ZT3", "NOPE"}), 1);
  std::vector<std::string> left;
  for (const ParcelSummary& parcel : store.List()) left.push_back(parcel.number);
  EXPECT_EQ(left, (std::vector<std::string>{"SF2", "ZT3"}));
  EXPECT_EQ(Raw("SELECT count(*) FROM entries"), 2) << "the entries go with their parcel";
}

TEST_F(WatchStoreTest, FindGivesAParcelAsACheckAsksForIt) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {"书", std::nullopt, std::string("1234")}, Start);
  store.Record(IdOf(store, "YT1"), Success({Entry("t1", "a")}), Start);
  const std::optional<DueParcel> found = store.Find("YT1");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, IdOf(store, "YT1"));
  EXPECT_EQ(found->parcel.name, "书");
  EXPECT_EQ(found->parcel.company, "") << "none named";
  EXPECT_EQ(found->parcel.learntCompany, "yuantong");
  EXPECT_EQ(found->parcel.phone, "1234");
  EXPECT_FALSE(store.Find("NOPE"));
}

TEST_F(WatchStoreTest, TextsAreKeptAsUtf8InTheFile) {
  {
    WatchStore store(path, WatchAccess::Write);
    store.AddOrUpdate("运单", {"妈妈的书", std::nullopt, std::nullopt}, Start);
    store.Record(IdOf(store, "运单"), Success({Entry("t", "【上海市】快件已签收")}), Start);
  }
  SqlDatabase raw(path, SqlDatabase::Mode::ReadOnly);
  EXPECT_EQ(raw.QueryText("SELECT number || '|' || name FROM parcels"), "运单|妈妈的书");
  EXPECT_EQ(raw.QueryText("SELECT context FROM entries"), "【上海市】快件已签收");
}

TEST_F(WatchStoreTest, FailuresBackOffDoublingUpToADayAndASuccessEndsIt) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {}, Start);
  int64_t id = IdOf(store, "YT1");
  auto nextCheck = [&] { return Raw("SELECT next_check FROM parcels"); };

  const int64_t expectedWaits[] = {3600, 7200, 14400, 28800, 57600, 86400, 86400};
  int64_t now = Start;
  for (int64_t wait : expectedWaits) {
    store.Record(id, Failure(FailureKind::Network, ""), now);
    EXPECT_EQ(nextCheck() - now, wait);
    now += wait;
  }
  store.Record(id, Success({}), now);
  EXPECT_EQ(nextCheck() - now, 1800);
  EXPECT_EQ(store.List()[0].failures, 0);
  EXPECT_FALSE(store.List()[0].lastFailure);
}

TEST_F(WatchStoreTest, ANewPhoneOrCompanyMakesAParcelDueAtOnce) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("SF1", {}, Start);
  int64_t id = IdOf(store, "SF1");
  store.Record(id, Failure(FailureKind::PhoneRequired, "验证码错误"), Start);
  store.Record(id, Failure(FailureKind::PhoneRequired, "验证码错误"), Start);
  EXPECT_TRUE(store.DueParcels(Start + 60, Politeness::BuiltInService).empty());
  // The same name again changes nothing about when it is due.
  store.AddOrUpdate("SF1", {std::string("x"), std::nullopt, std::nullopt}, Start + 60);
  EXPECT_TRUE(store.DueParcels(Start + 60, Politeness::BuiltInService).empty());
  store.AddOrUpdate("SF1", {std::nullopt, std::nullopt, std::string("1234")}, Start + 60);
  EXPECT_EQ(store.DueParcels(Start + 60, Politeness::BuiltInService).size(), 1u);
}

// A check asks for the courier the user named, else for the one an earlier
// check (or a message) made known; what a check uses replaces only a learnt one.
TEST_F(WatchStoreTest, ACheckReplacesALearntCourierButNeverANamedOne) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {}, Start);
  store.AddOrUpdate("SF2", {.company = "shunfeng"}, Start);
  store.AddOrUpdate("JT3", {.likelyCompany = "jtexpress"}, Start);
  auto known = [&](const std::string& number) {
    for (const DueParcel& due : store.DueParcels(Start, Politeness::CustomService)) {
      if (due.parcel.number == number) return due.parcel.KnownCompany();
    }
    return std::string("missing");
  };
  auto checkUsing = [&](const std::string& number, const std::string& company) {
    ParcelQueryResult result = Success({});
    result.company = company;
    store.Record(IdOf(store, number), result, Start);
  };
  EXPECT_EQ(known("YT1"), "");
  EXPECT_EQ(known("SF2"), "shunfeng");
  EXPECT_EQ(known("JT3"), "jtexpress");

  checkUsing("YT1", "yuantong");
  EXPECT_EQ(known("YT1"), "yuantong");
  checkUsing("YT1", "zhongtong");  // the learnt one was wrong
  EXPECT_EQ(known("YT1"), "zhongtong");
  store.Record(IdOf(store, "YT1"), Failure(FailureKind::Network, ""), Start);
  EXPECT_EQ(known("YT1"), "zhongtong");
  checkUsing("SF2", "yuantong");
  EXPECT_EQ(known("SF2"), "shunfeng");
  EXPECT_EQ(store.List()[1].company, "shunfeng");
  // A likely courier fills in only where none is known.
  store.AddOrUpdate("YT1", {.likelyCompany = "yunda"}, Start);
  EXPECT_EQ(known("YT1"), "zhongtong");
  // Taking the named one back forgets what was learnt with it.
  store.AddOrUpdate("SF2", {.company = ""}, Start);
  EXPECT_EQ(known("SF2"), "");
}

// The newest known code wins, whether the trace gave it or the user attached
// it; the trace repeating an older code changes nothing, and no check takes
// a code away, so a delivered parcel keeps the one it had.
TEST_F(WatchStoreTest, APickupCodeIsTheNewestKnownAndACheckNeverTakesItAway) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {}, Start);
  const int64_t id = IdOf(store, "YT1");
  auto check = [&](bool awaiting, std::optional<std::string> code, bool delivered = false) {
    ParcelQueryResult result = Success({}, delivered, delivered ? 3 : 5);
    result.source = "kuaidi100";
    result.awaitingPickup = awaiting;
    result.pickupCode = std::move(code);
    return store.Record(id, result, Start);
  };
  auto kept = [&] { return store.List()[0].pickupCode.value_or("none"); };

  RecordedCheck first = check(true, "12-3-4567");
  EXPECT_TRUE(first.awaitingPickup);
  EXPECT_EQ(first.pickupCode, "12-3-4567");
  EXPECT_TRUE(store.AttachPickupCode("YT1", "9-9-9999"));
  EXPECT_FALSE(store.AttachPickupCode("NOPE", "9-9-9999"));
  EXPECT_EQ(kept(), "9-9-9999");
  EXPECT_EQ(check(true, "12-3-4567").pickupCode, "9-9-9999");
  EXPECT_EQ(check(true, "5-5-5555").pickupCode, "5-5-5555");
  EXPECT_EQ(check(true, std::nullopt).pickupCode, "5-5-5555");
  RecordedCheck delivered = check(false, std::nullopt, true);
  EXPECT_FALSE(delivered.awaitingPickup);
  EXPECT_EQ(delivered.pickupCode, "5-5-5555");

  ParcelSummary parcel = store.List()[0];
  EXPECT_EQ(parcel.pickupCode, "5-5-5555");
  EXPECT_FALSE(parcel.awaitingPickup);
  EXPECT_TRUE(parcel.delivered);
  EXPECT_EQ(parcel.source, "kuaidi100");
}

TEST_F(WatchStoreTest, AClaimKeepsASecondConnectionAwayUntilItRunsOut) {
  WatchStore first(path, WatchAccess::Write);
  WatchStore second(path, WatchAccess::Write);
  first.AddOrUpdate("YT1", {}, Start);
  int64_t id = IdOf(first, "YT1");
  EXPECT_TRUE(first.Claim(id, Start, Politeness::BuiltInService));
  EXPECT_FALSE(second.Claim(id, Start, Politeness::BuiltInService));
  // A check killed while it held the parcel gives it back when the claim runs out.
  EXPECT_TRUE(second.Claim(id, Start + WatchClaimSeconds, Politeness::BuiltInService));
  // Against a custom service there is no floor: only existence and delivery count.
  EXPECT_TRUE(first.Claim(id, Start, Politeness::CustomService));
  first.Record(id, Success({}, /*delivered=*/true, 3), Start);
  EXPECT_FALSE(second.Claim(id, Start + 10 * WatchClaimSeconds, Politeness::CustomService));
}

TEST_F(WatchStoreTest, TwoConnectionsRecordingTheSameRepliesAtOnceStoreAndReportEachEntryOnce) {
  {
    WatchStore store(path, WatchAccess::Write);
    store.AddOrUpdate("YT1", {}, Start);
  }
  constexpr int Rounds = 60;
  // Each round's reply holds every entry of the rounds before it, newest first.
  auto reply = [](int round) {
    std::vector<ParcelTraceEntry> entries;
    for (int k = round; k >= 0; --k) entries.push_back({"t" + std::to_string(1000 + k), "entry"});
    return Success(entries);
  };
  std::vector<ParcelTraceEntry> reported[2];
  auto checker = [&](int which) {
    WatchStore store(path, WatchAccess::Write);
    int64_t id = IdOf(store, "YT1");
    for (int round = 0; round < Rounds; ++round) {
      auto recorded = store.Record(id, reply(round), Start + round);
      reported[which].insert(reported[which].end(), recorded.newEntries.begin(),
                             recorded.newEntries.end());
    }
  };
  std::thread one(checker, 0);
  std::thread two(checker, 1);
  one.join();
  two.join();

  WatchStore store(path, WatchAccess::Read);
  EXPECT_EQ(store.History("YT1")->size(), size_t(Rounds));
  std::vector<ParcelTraceEntry> all = reported[0];
  all.insert(all.end(), reported[1].begin(), reported[1].end());
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  ASSERT_EQ(all.size(), size_t(Rounds));
  for (int k = 0; k < Rounds; ++k) EXPECT_EQ(all[k].time, "t" + std::to_string(1000 + k));
}

TEST_F(WatchStoreTest, HostileEntriesAreStoredAsTheyCame) {
  WatchStore store(path, WatchAccess::Write);
  store.AddOrUpdate("YT1", {}, Start);
  const std::string control = "a\x1b[31mred\r\nline\x07\x7f" + std::string(1, '\0') + "end";
  const std::string quote = "'); DROP TABLE entries; --";
  const std::string huge(1 << 20, 'x');
  std::vector<ParcelTraceEntry> entries = {{"t3", control}, {"t2", quote}, {"t1", huge}};
  for (int k = 0; k < 5000; ++k) entries.push_back({"s" + std::to_string(k), "many"});
  auto recorded = store.Record(IdOf(store, "YT1"), Success(entries), Start);
  EXPECT_EQ(recorded.newEntries.size(), entries.size());

  auto history = store.History("YT1");
  ASSERT_EQ(history->size(), entries.size());
  auto find = [&](const std::string& time) {
    for (const StoredEntry& stored : *history) {
      if (stored.entry.time == time) return stored.entry.context;
    }
    return std::string("missing");
  };
  EXPECT_EQ(find("t3"), control);
  EXPECT_EQ(find("t2"), quote);
  EXPECT_EQ(find("t1"), huge);
}

}  // namespace
