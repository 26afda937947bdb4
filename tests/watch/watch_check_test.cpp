// One check of the watch list against a query function that the test
// controls, with the clock and the pause in the test's hands too.
#include <gtest/gtest.h>

#include <map>

#include "text/code_page.h"
#include "watch/watch_check.h"
#include "watch_test_support.h"

namespace {

// A fixed starting clock value. The tests compute due times from it.
constexpr int64_t Start = 1'700'000'000;

// Answers per number from a table the test changes between checks, and
// counts the questions.
struct FakeService {
  // Keyed by parcel number. A number with no entry gets a not-found failure carrying a service
  // message.
  std::map<std::string, ParcelQueryResult> replies;
  // Every number asked, in order. Tests clear it to count the asks of a single check.
  std::vector<std::string> asked;

  // The returned function captures this. A copy of the object, such as innerService below,
  // therefore answers from its own table and records its own asks.
  ParcelQuery Query() {
    return [this](const WatchedParcel& parcel) {
      asked.push_back(parcel.number);
      auto found = replies.find(parcel.number);
      if (found != replies.end()) return found->second;
      ParcelQueryResult failure;
      failure.failure = QueryFailure{.kind = FailureKind::NotFound, .serviceMessage = "无此单号"};
      return failure;
    };
  }
  // Replaces any earlier reply for the number. State is 3 when delivered and 0 otherwise; entries
  // are given newest first, as the service sends them.
  void Serve(const std::string& number, std::vector<ParcelTraceEntry> newestFirst, bool delivered = false) {
    ParcelQueryResult& result = replies[number];
    result = {};
    result.entries = std::move(newestFirst);
    result.delivered = delivered;
    result.state = delivered ? 3 : 0;
  }
};

class WatchCheckTest : public ::testing::Test {
 protected:
  // Each pause records its length and moves the test clock on by one second. This lets the later
  // due-time arithmetic count pauses. The callback records the numbers in the order the check
  // hands them over.
  WatchCheckReport Check(Politeness politeness = Politeness::CustomService) {
    WatchCheckOptions options;
    options.politeness = politeness;
    options.now = [this] { return now; };
    options.pause = [this](std::chrono::milliseconds wait) {
      pauses.push_back(wait);
      now += 1;
    };
    return Watch_Check(store, service.Query(), options, [this](const ParcelCheckReport& parcel) {
      handed.push_back(parcel.parcel.number);
    });
  }

  // The entries the file holds, read through a connection of the test's own.
  int64_t EntryCount() {
    // Counts rows through its own read-only connection, independent of the fixture's store.
    return SqlDatabase(directory.File("watch.sqlite3"), SqlDatabase::Mode::ReadOnly)
        .QueryInteger("SELECT count(*) FROM entries");
  }

  TemporaryDirectory directory;
  // Opened for writing on a fresh file in the test folder. The tests add parcels through it before
  // checking.
  WatchStore store{directory.File("watch.sqlite3"), WatchAccess::Write};
  FakeService service;
  int64_t now = Start;
  std::vector<std::chrono::milliseconds> pauses;
  std::vector<std::string> handed;
};

TEST_F(WatchCheckTest, OnlyNewEntriesAreReportedAndDeliveryStopsTheQueries) {
  store.AddOrUpdate("YT1", {"书", std::nullopt, std::nullopt}, now);
  store.AddOrUpdate("SF2", {}, now);
  service.Serve("YT1", {{"t2", "运输中"}, {"t1", "揽收"}});
  service.Serve("SF2", {});

  // Report order follows the list order, YT1 then SF2. New entries are reported oldest first.
  WatchCheckReport first = Check();
  ASSERT_EQ(first.parcels.size(), 2u);
  EXPECT_FALSE(first.AnyFailed());
  EXPECT_EQ(first.parcels[0].parcel.name, "书");
  EXPECT_EQ(first.parcels[0].newEntries,
            (std::vector<ParcelTraceEntry>{{"t1", "揽收"}, {"t2", "运输中"}}));
  EXPECT_TRUE(first.parcels[1].newEntries.empty());
  EXPECT_EQ(handed, (std::vector<std::string>{"YT1", "SF2"}));

  service.Serve("YT1", {{"t3", "已签收"}, {"t2", "运输中"}, {"t1", "揽收"}}, true);
  // Only t3 is new, and the delivered flag and state 3 reach the report.
  WatchCheckReport second = Check();
  EXPECT_EQ(second.parcels[0].newEntries, (std::vector<ParcelTraceEntry>{{"t3", "已签收"}}));
  EXPECT_TRUE(second.parcels[0].delivered);
  EXPECT_EQ(second.parcels[0].state, 3);

  service.asked.clear();
  // YT1 is now stored as delivered, so this third check neither asks about it nor reports it.
  WatchCheckReport third = Check();
  EXPECT_EQ(service.asked, (std::vector<std::string>{"SF2"}));
  EXPECT_EQ(third.parcels.size(), 1u);
  EXPECT_TRUE(store.List()[0].delivered);
}

TEST_F(WatchCheckTest, AgainstABuiltInServiceParcelsWaitTheirTurnAndQueriesArePaced) {
  for (const char* number : {"A1", "B2", "C3"}) store.AddOrUpdate(number, {}, now);
  service.Serve("A1", {});
  service.Serve("B2", {});
  // C3 fails.

  WatchCheckReport first = Check(Politeness::BuiltInService);
  // All three are asked, with two pauses in between and none before the first.
  EXPECT_EQ(service.asked.size(), 3u);
  EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{WatchPauseBetweenQueries,
                                                            WatchPauseBetweenQueries}));
  EXPECT_TRUE(first.AnyFailed());
  ASSERT_TRUE(first.parcels[2].failure);
  EXPECT_EQ(first.parcels[2].failure->kind, FailureKind::NotFound);

  // Within 30 minutes nothing is due; then the two that answered are, and
  // the failed one only after an hour.
  service.asked.clear();
  // WatchIntervalSeconds - 10 after the start, nothing is due. WatchIntervalSeconds + 10 after, A1
  // and B2 are due again.
  now = Start + WatchIntervalSeconds - 10;
  EXPECT_TRUE(Check(Politeness::BuiltInService).parcels.empty());
  now = Start + WatchIntervalSeconds + 10;
  Check(Politeness::BuiltInService);
  EXPECT_EQ(service.asked, (std::vector<std::string>{"A1", "B2"}));
  // C3 failed two pauses after the start and waits twice the interval.
  service.asked.clear();
  // The pauses advanced the clock, so C3 was asked at Start + 2. Its failure doubles the wait, so
  // it is due at Start + 2 + 2 × WatchIntervalSeconds.
  now = Start + 2 + 2 * WatchIntervalSeconds;
  Check(Politeness::BuiltInService);
  EXPECT_EQ(service.asked, (std::vector<std::string>{"C3"}));

  // The list tells why it failed.
  auto list = store.List();
  ASSERT_TRUE(list[2].lastFailure);
  EXPECT_EQ(list[2].lastFailure->kind, FailureKind::NotFound);
  EXPECT_EQ(list[2].lastFailure->serviceMessage, "无此单号");
  // Two failures in a row: the first check and this one.
  EXPECT_EQ(list[2].failures, 2);
}

TEST_F(WatchCheckTest, AgainstACustomServiceThereIsNoFloorAndNoPause) {
  store.AddOrUpdate("A1", {}, now);
  store.AddOrUpdate("B2", {}, now);
  // Three back-to-back checks at the same clock value. Each asks both parcels, giving 2 × 3 = 6,
  // because a custom service has no interval floor.
  for (int run = 0; run < 3; ++run) Check(Politeness::CustomService);
  EXPECT_EQ(service.asked.size(), 6u);
  EXPECT_TRUE(pauses.empty());
}

// With onlyNumber set, that parcel is asked even if it was checked a moment ago or is delivered. A
// number not on the list asks nothing and reports nothing.
TEST_F(WatchCheckTest, OneParcelAskedForByHandIsQueriedAloneWhateverItsTurn) {
  store.AddOrUpdate("A1", {}, now);
  store.AddOrUpdate("B2", {}, now);
  service.Serve("A1", {{"t1", "a"}});
  service.Serve("B2", {{"t1", "b"}}, true);
  Check(Politeness::BuiltInService);
  service.asked.clear();
  pauses.clear();

  WatchCheckOptions options;
  options.now = [this] { return now; };
  // This pause leaves the clock alone. None is expected anyway, since one parcel needs no spacing.
  options.pause = [this](std::chrono::milliseconds wait) { pauses.push_back(wait); };
  service.Serve("A1", {{"t2", "c"}, {"t1", "a"}});
  for (const char* number : {"A1", "B2", "NOPE"}) {
    SCOPED_TRACE(number);
    options.onlyNumber = number;
    service.asked.clear();
    WatchCheckReport report = Watch_Check(store, service.Query(), options);
    const bool listed = std::string(number) != "NOPE";
    EXPECT_EQ(service.asked, listed ? std::vector<std::string>{number} : std::vector<std::string>{})
        << "not due (checked a moment ago, or delivered), yet asked, and alone";
    ASSERT_EQ(report.parcels.size(), listed ? 1u : 0u);
  }
  EXPECT_TRUE(pauses.empty());
  // A1's t1 and B2's t1 from the first check, plus A1's t2 from the by-hand run, make 3. Re-asking
  // B2 adds nothing.
  EXPECT_EQ(EntryCount(), 3) << "A1's new entry stored once";
}

TEST_F(WatchCheckTest, AParcelRemovedWhileItWasQueriedIsLeftOut) {
  store.AddOrUpdate("A1", {}, now);
  store.AddOrUpdate("B2", {}, now);
  WatchCheckOptions options;
  options.politeness = Politeness::CustomService;
  // Removes A1 through a second connection while A1's query is in flight. The check must then drop
  // A1's result rather than store it.
  ParcelQuery removing = [this](const WatchedParcel& parcel) {
    if (parcel.number == "A1") {
      WatchStore other(directory.File("watch.sqlite3"), WatchAccess::Write);
      other.Remove("A1");
    }
    ParcelQueryResult result;
    result.entries = {{"t", "x"}};
    return result;
  };
  WatchCheckReport report = Watch_Check(store, removing, options);
  ASSERT_EQ(report.parcels.size(), 1u);
  EXPECT_EQ(report.parcels[0].parcel.number, "B2");
  // Only B2's entry is stored; A1's reply was thrown away.
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(WatchCheckTest, ASecondCheckAtTheSameTimeLeavesAClaimedParcelAlone) {
  store.AddOrUpdate("A1", {}, now);
  store.AddOrUpdate("B2", {}, now);
  service.Serve("A1", {{"t1", "a"}});
  service.Serve("B2", {{"t1", "b"}});
  // While the first check asks about A1, a second one runs to its end.
  WatchCheckReport inner;
  // Copied before the queries start. The inner check answers from its own table and does not add
  // to service.asked.
  FakeService innerService = service;
  // While the outer check is asking about A1, this starts a whole second check on another
  // connection. That check must skip A1, which is claimed, and takes B2.
  ParcelQuery outerQuery = [&](const WatchedParcel& parcel) {
    if (parcel.number == "A1") {
      WatchStore other(directory.File("watch.sqlite3"), WatchAccess::Write);
      WatchCheckOptions options;
      options.now = [this] { return now; };
      options.pause = [](std::chrono::milliseconds) {};
      inner = Watch_Check(other, innerService.Query(), options);
    }
    return service.Query()(parcel);
  };
  WatchCheckOptions options;
  options.now = [this] { return now; };
  options.pause = [](std::chrono::milliseconds) {};
  WatchCheckReport outer = Watch_Check(store, outerQuery, options);

  ASSERT_EQ(inner.parcels.size(), 1u);
  EXPECT_EQ(inner.parcels[0].parcel.number, "B2");
  // B2 was checked by the inner run meanwhile, so the outer run reports only A1.
  ASSERT_EQ(outer.parcels.size(), 1u);
  EXPECT_EQ(outer.parcels[0].parcel.number, "A1");
  // One entry per parcel, each stored by exactly one of the two checks.
  EXPECT_EQ(EntryCount(), 2);
}

}  // namespace
