// The timed query's notifications, on the recording runtime: which runs
// announce something, with what title and body, and that the report is the
// same as without them.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "query/report_clock.h"
#include "support/recording_runtime.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "support/window_settings_scope.h"
#include "text/code_page.h"
#include "watch/watch_store.h"
#include "window/control_names.h"
#include "window/event_bindings.h"
#include "window/query_handlers.h"
#include "window/timed_query_notice.h"
#include "window/track_regex.h"
#include "window/window_records.h"

namespace {

class TimedQueryNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.UseWatchList(directory_.File("watch.sqlite3"));
    Window_ForgetTimedRuns();
    settings.UseService(service.BaseUrl());
    Query_SetTimeSource([] { return DateTime{2016, 9, 22, 8, 5, 3}; });
    Ui_SetEventBindings(Window_EventBindings());
    Query_CreateTrackRegex();
    runtime.OpenMainWindow();
    runtime.Type(NumberBox, "YT1");
    runtime.Type(IntervalBox, "1000");
    ASSERT_TRUE(runtime.Click(TimedSwitch));
  }
  void TearDown() override {
    Query_SetTimeSource({});
    Query_ReleaseTrackRegex();
  }
  void Tick() { runtime.AdvanceTime(1000); }

  TemporaryDirectory directory_;
  TrackingService service;
  WindowSettingsScope settings;
  RecordingRuntime runtime;
};

TEST_F(TimedQueryNotice, AnnouncesOnlyEntriesTheNumbersPreviousTimedRunLacked) {
  service.ServeEntries({{"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  EXPECT_TRUE(runtime.Notifications().empty()) << "a number's first run has nothing to compare with";
  Tick();
  EXPECT_TRUE(runtime.Notifications().empty()) << "nothing new";

  service.ServeEntries({{"2016-09-22 08:00:00", "", "C", ""},
                        {"2016-09-22 07:00:00", "", "B", ""},
                        {"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  ASSERT_EQ(runtime.Notifications().size(), 1u) << "one notification however many entries are new";
  EXPECT_EQ(runtime.Notifications()[0].title, "YT1");
  EXPECT_EQ(runtime.Notifications()[0].body, "2016-09-22 08:00:00  C") << "the newest entry";
  Tick();
  EXPECT_EQ(runtime.Notifications().size(), 1u);
}

TEST_F(TimedQueryNotice, AFailedRunInBetweenMakesNothingLookNew) {
  service.ServeEntries({{"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  service.ServeEchoedNumber("other");
  Tick();
  service.ServeEchoedNumber("YT1");
  Tick();
  EXPECT_TRUE(runtime.Notifications().empty());
}

TEST_F(TimedQueryNotice, EachNumberIsComparedWithItsOwnPreviousRun) {
  service.ServeEntries({{"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  runtime.Type(NumberBox, "YT2");
  Tick();
  EXPECT_TRUE(runtime.Notifications().empty()) << "YT2's first run, whatever YT1 had";
  service.ServeEntries({{"2016-09-22 08:00:00", "", "B", ""}, {"2016-09-21 20:00:00", "", "A", ""}});
  runtime.Type(NumberBox, "YT1");
  Tick();
  ASSERT_EQ(runtime.Notifications().size(), 1u);
  EXPECT_EQ(runtime.Notifications()[0].title, "YT1");
}

TEST_F(TimedQueryNotice, TheTitleIsTheNameTheWatchListGives) {
  {
    WatchStore store(Window_Settings().watchListPath, WatchAccess::Write);
    ParcelChanges changes;
    changes.name = "书";
    store.AddOrUpdate("YT1", changes, 0);
  }
  service.ServeEntries({{"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  service.ServeEntries({{"2016-09-22 08:00:00", "", "B", ""}, {"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  ASSERT_EQ(runtime.Notifications().size(), 1u);
  EXPECT_EQ(runtime.Notifications()[0].title, "书");
}

TEST_F(TimedQueryNotice, NoWatchListFileIsMadeAndTheReportIsAsWithoutNotifications) {
  service.ServeEntries({{"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  service.ServeEntries({{"2016-09-22 08:00:00", "", "B", ""}, {"2016-09-21 20:00:00", "", "A", ""}});
  Tick();
  ASSERT_EQ(runtime.Notifications().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Window_Settings().watchListPath)) << "looking for a name creates nothing";

  // The same two runs through the plain timed query append the same text.
  RecordingRuntime plain;
  plain.OpenMainWindow();
  plain.Type(NumberBox, "YT1");
  service.ServeEntries({{"2016-09-21 20:00:00", "", "A", ""}});
  Query_RunTimed();
  service.ServeEntries({{"2016-09-22 08:00:00", "", "B", ""}, {"2016-09-21 20:00:00", "", "A", ""}});
  Query_RunTimed();
  const Text withNotices = runtime.GetText(ReportBox);
  const Text without = plain.GetText(ReportBox);
  EXPECT_EQ(withNotices, without);
}

}  // namespace
