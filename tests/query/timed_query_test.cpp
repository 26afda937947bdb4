// The timed query, its switch and the clock line, driven by the recording
// runtime's virtual clock.

#include "query_fixture.h"
#include "window/control_names.h"
#include "window/query_handlers.h"
#include "window/window_records.h"

namespace {

using TimedQuery = QueryFixture;

Text Greeting() {
  for (const ControlRecord& control : Ui_WindowRecord(MainWindowName).controls) {
    if (control.name == ReportBox) return control.text;
  }
  return "no report box";
}

TEST_F(TimedQuery, AppendsFramesWithoutHintLinesAfterWhatTheBoxHolds) {
  service.ServeEntries({{"T1", "L1", "C1", "F1"}});
  runtime.Type(IntervalBox, "60000");
  ASSERT_TRUE(runtime.Click(TimedSwitch));
  EXPECT_TRUE(service.Requests().empty()) << "the click itself runs no query";

  runtime.AdvanceTime(59999);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(Report(), Greeting());

  runtime.AdvanceTime(1);
  const std::string frame = StartBanner() + EntryLine("T1", "C1") + EndBanner();
  EXPECT_EQ(Report(), Greeting() + frame);

  // Both method boxes are read afresh on each tick.
  Ui_SetChecked(MethodTwoBox, CheckState::Checked);
  runtime.AdvanceTime(60000);
  const std::string methodTwoFrame = StartBanner() + EntryLine("T1L1", "C1") + EndBanner();
  EXPECT_EQ(Report(), Greeting() + frame + frame + methodTwoFrame);
}

TEST_F(TimedQuery, FailingTicksLeaveTheErrorTextBackToBackOnOneLine) {
  service.ServeEchoedNumber("other");
  runtime.Type(IntervalBox, "1000");
  runtime.Click(TimedSwitch);
  runtime.AdvanceTime(3000);
  EXPECT_EQ(Report(), Greeting() + ErrorText() + ErrorText() + ErrorText());
  EXPECT_EQ(runtime.TimerPeriod(TimedQueryTimer), 1000) << "a failing query does not stop the timer";
}

TEST_F(TimedQuery, EachTickReadsTheNumberAfresh) {
  runtime.Type(IntervalBox, "1000");
  runtime.Click(TimedSwitch);
  runtime.Type(NumberBox, "111");
  runtime.AdvanceTime(1000);
  runtime.Type(NumberBox, "222");
  runtime.AdvanceTime(1000);
  const auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(TrackingService::QueryValue(requests[1].target, "postid"), "111");
  EXPECT_EQ(TrackingService::QueryValue(requests[3].target, "postid"), "222");
  const std::string frame = StartBanner() + EndBanner();
  EXPECT_EQ(Report(), Greeting() + frame + frame);
}

TEST_F(TimedQuery, ATickWithNeitherMethodCheckedAppendsNothing) {
  service.ServeEntries({{"T1", "L1", "C1", "F1"}});
  runtime.SetChecked(MethodOneBox, CheckState::Unchecked);
  runtime.Type(IntervalBox, "1000");
  runtime.Click(TimedSwitch);
  runtime.AdvanceTime(2000);
  EXPECT_EQ(runtime.TickCount(TimedQueryTimer), 2);
  EXPECT_EQ(service.Requests().size(), 4u) << "the ticks still ask the service";
  EXPECT_EQ(Report(), Greeting());
}

TEST_F(TimedQuery, TheSwitchTakesItsPeriodFromTheIntervalText) {
  struct Case {
    const char* interval;
    int period;
  };
  const Case cases[] = {
      {"60000", 60000}, {"0", 0}, {"", 0}, {"-5", 0}, {"abc", 0}, {"250ms", 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    runtime.Type(IntervalBox, c.interval);
    runtime.Click(TimedSwitch);
    EXPECT_EQ(runtime.GetChecked(TimedSwitch), CheckState::Checked);
    EXPECT_EQ(runtime.TimerPeriod(TimedQueryTimer), c.period);
    runtime.Click(TimedSwitch);
    EXPECT_EQ(runtime.TimerPeriod(TimedQueryTimer), 0) << "unchecking stops the timed query";
  }
}

TEST_F(TimedQuery, SwitchingOffAndOnAgainRestartsAFullInterval) {
  runtime.Type(IntervalBox, "60000");
  runtime.Click(TimedSwitch);
  runtime.AdvanceTime(30000);
  runtime.Click(TimedSwitch);
  runtime.Click(TimedSwitch);
  // Editing the interval while the timed query runs changes nothing.
  runtime.Type(IntervalBox, "10");
  runtime.AdvanceTime(59999);
  EXPECT_EQ(runtime.TickCount(TimedQueryTimer), 0);
  runtime.AdvanceTime(1);
  EXPECT_EQ(runtime.TickCount(TimedQueryTimer), 1);
  EXPECT_EQ(service.Requests().size(), 2u);
}

TEST_F(TimedQuery, AQueryLongerThanTheIntervalIsFollowedByOneMoreNotABurst) {
  runtime.FetchDuration = 2500;  // two fetches: 5 s per query
  runtime.Type(IntervalBox, "1000");
  runtime.Click(TimedSwitch);
  runtime.AdvanceTime(1000);
  EXPECT_EQ(runtime.TickCount(TimedQueryTimer), 1);
  // Four ticks fell due during the query; they fold into one pending tick.
  runtime.AdvanceTime(0);
  EXPECT_EQ(runtime.TickCount(TimedQueryTimer), 2);
  EXPECT_EQ(service.Requests().size(), 4u);
}

TEST_F(TimedQuery, ClockLineShowsTheDateTimeWithTrailingZeroFieldsDropped) {
  struct Case {
    const char* name;
    DateTime moment;
    const char* line;
  };
  const Case cases[] = {
      {"all fields", {2016, 9, 22, 8, 5, 3}, "当前时间: 2016年9月22日8时5分3秒"},
      {"zero minute kept before a second", {2016, 9, 22, 8, 0, 3}, "当前时间: 2016年9月22日8时0分3秒"},
      {"second 0", {2016, 9, 22, 8, 5, 0}, "当前时间: 2016年9月22日8时5分"},
      {"full hour", {2016, 9, 22, 8, 0, 0}, "当前时间: 2016年9月22日8时"},
      {"midnight", {2016, 9, 22, 0, 0, 0}, "当前时间: 2016年9月22日"},
      {"two-digit fields", {2026, 12, 31, 23, 59, 59}, "当前时间: 2026年12月31日23时59分59秒"},
  };
  EXPECT_EQ(runtime.GetText(ClockLine), "") << "empty until the first tick";
  runtime.AdvanceTime(998);
  EXPECT_EQ(runtime.GetText(ClockLine), "");
  runtime.AdvanceTime(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DateTime moment = c.moment;
    Query_SetTimeSource([moment] { return moment; });
    runtime.AdvanceTime(999);
    EXPECT_EQ(runtime.GetText(ClockLine), Gbk(c.line));
  }
}

}  // namespace
