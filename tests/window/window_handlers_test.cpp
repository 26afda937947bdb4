// The main window's own handlers, the about window, and start-up and exit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query/report_clock.h"
#include "support/recording_runtime.h"
#include "support/tracking_service.h"
#include "support/window_settings_scope.h"
#include "text/code_page.h"
#include "window/app_start.h"
#include "window/control_names.h"
#include "window/event_bindings.h"
#include "window/maker_site.h"
#include "window/track_regex.h"
#include "window/window_records.h"

namespace {

constexpr CheckState On = CheckState::Checked;
constexpr CheckState Off = CheckState::Unchecked;

// The handlers run as the program binds them.
class ProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Ui_SetEventBindings(Window_EventBindings()); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

TEST(MethodBoxes, CheckingOneUnchecksTheOther) {
  struct Case {
    const char* name;
    std::vector<std::string_view> clicks;
    CheckState one;
    CheckState two;
  };
  const Case cases[] = {
      {"start", {}, On, Off},
      {"click two", {MethodTwoBox}, Off, On},
      {"click two twice leaves both unchecked", {MethodTwoBox, MethodTwoBox}, Off, Off},
      {"click one unchecks it", {MethodOneBox}, Off, Off},
      {"click one twice", {MethodOneBox, MethodOneBox}, On, Off},
      {"two then one", {MethodTwoBox, MethodOneBox}, On, Off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRuntime runtime;
    runtime.OpenMainWindow();
    for (std::string_view control : c.clicks) ASSERT_TRUE(runtime.Click(control));
    EXPECT_EQ(runtime.GetChecked(MethodOneBox), c.one);
    EXPECT_EQ(runtime.GetChecked(MethodTwoBox), c.two);
  }
}

TEST(AboutWindow, IsModalWhileTheClockGoesOnAndEachPressOpensTheHomePage) {
  RecordingRuntime runtime;
  Query_SetTimeSource([] { return DateTime{2016, 9, 22, 8, 5, 3}; });
  runtime.OpenMainWindow();
  bool sawItOpen = false;
  runtime.WhileModalOpen = [&] {
    sawItOpen = runtime.IsOpen(AboutWindowName);
    EXPECT_FALSE(runtime.IsEnabled(MainWindowName));
    EXPECT_FALSE(runtime.Click(QueryButton)) << "the main window is disabled";
    runtime.AdvanceTime(999);
    EXPECT_EQ(runtime.GetText(ClockLine), Gbk("当前时间: 2016年9月22日8时5分3秒"));
    EXPECT_TRUE(runtime.Press(AboutTextLabel));
    EXPECT_TRUE(runtime.Press(AboutTextLabel));
  };
  ASSERT_TRUE(runtime.Click(AboutButton));
  Query_SetTimeSource({});
  EXPECT_TRUE(sawItOpen);
  EXPECT_FALSE(runtime.IsOpen(AboutWindowName));
  EXPECT_TRUE(runtime.IsEnabled(MainWindowName));
  EXPECT_EQ(runtime.OpenedUrls(), (std::vector<Text>{MakerSiteBase(), MakerSiteBase()}));
  EXPECT_EQ(runtime.LoadedWindows(),
            (std::vector<std::string>{std::string(MainWindowName), std::string(AboutWindowName)}));
}

TEST(AppStart, RunsTheMainWindowAndTheExitRoutineReleasesTheRegex) {
  struct Case {
    const char* name;
    bool useTheProgram;
  };
  const Case cases[] = {{"closed right after start", false}, {"closed after a query", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackingService service;
    service.ServeEntries({{"T", "L", "C", "F"}});
    WindowSettingsScope settings;
    settings.UseService(service.BaseUrl());
    RecordingRuntime runtime;
    bool regexDuringRun = false;
    runtime.Session = [&] {
      regexDuringRun = TrackRegex != nullptr;
      EXPECT_EQ(runtime.TimerPeriod(ClockTimer), 999);
      if (c.useTheProgram) {
        runtime.Click(QueryButton);
        EXPECT_NE(runtime.GetText(ReportBox).find("C\r\n\r\n"), Text::npos);
      }
    };
    EXPECT_EQ(App_Start(), 0);
    EXPECT_TRUE(regexDuringRun) << "TrackRegex exists before the first event";
    EXPECT_EQ(runtime.LoadedWindows(), std::vector<std::string>{std::string(MainWindowName)});
    EXPECT_FALSE(runtime.IsOpen(MainWindowName));

    Ui_RunExitRoutines();
    EXPECT_EQ(TrackRegex, nullptr);
  }
}

}  // namespace
