// What the window's query of a number asks: the sources file's sources or
// the settings' own, the courier and digits remembered for the number (and
// stored on the watch list when the number is on it), a query that sends
// nothing when the file cannot be used, and the window's switches file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "query/report_clock.h"
#include "support/recording_runtime.h"
#include "support/temporary_directory.h"
#include "support/tracking_service.h"
#include "support/window_settings_scope.h"
#include "text/code_page.h"
#include "watch/watch_check.h"
#include "watch/watch_store.h"
#include "window/control_names.h"
#include "window/event_bindings.h"
#include "window/number_memory.h"
#include "window/query_listener.h"
#include "window/track_regex.h"
#include "window/window_records.h"
#include "window/window_settings.h"
#include "window/window_switches.h"

namespace {

void WriteFile(const std::string& path, const std::string& text, std::filesystem::perms mode) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::permissions(path, mode);
}

constexpr auto Private = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

class WindowQueryOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.UseService("http://127.0.0.1:1");
    settings_.UseSettingsFiles(sourcesFile_, switchesFile_);
  }
  void TearDown() override { Window_ForgetNumbers(); }

  TemporaryDirectory directory_;
  const std::string sourcesFile_ = directory_.File("parcora/sources.toml");
  const std::string switchesFile_ = directory_.File("parcora/window.toml");
  WindowSettingsScope settings_;
};

}  // namespace

TEST_F(WindowQueryOptionsTest, TheSourcesComeFromTheFileWhenThereIsOne) {
  struct Row {
    const char* name;
    const char* file;  // nullptr: no file
    std::filesystem::perms mode;
    std::vector<SourceId> sources;
    std::optional<SourcesProblem> problem;
  };
  const Row rows[] = {
      {"no file", nullptr, Private, {SourceId::Kuaidi100}, std::nullopt},
      {"two sources in their order",
       "order = [\"kuaidi100-official\", \"kuaidi100\"]\n[kuaidi100-official]\ncustomer = "
       "\"C\"\nkey = \"K\"\n",
       Private,
       {SourceId::Kuaidi100Official, SourceId::Kuaidi100},
       std::nullopt},
      {"others may read it",
       "order = [\"kuaidi100\"]\n",
       Private | std::filesystem::perms::others_read,
       {},
       SourcesProblem::FileRefused},
      {"not TOML", "order = [", Private, {}, SourcesProblem::Syntax},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(sourcesFile_);
    if (row.file) WriteFile(sourcesFile_, row.file, row.mode);
    const WindowQueryOptions chosen = Window_QueryOptionsFor("YT1");
    std::vector<SourceId> sources;
    for (const SourceSettings& source : chosen.options.sources) sources.push_back(source.id);
    EXPECT_EQ(sources, row.sources);
    EXPECT_EQ(chosen.trouble ? std::optional(chosen.trouble->fileError.problem) : std::nullopt,
              row.problem);
  }
  std::filesystem::remove(sourcesFile_);
  EXPECT_EQ(Window_QueryOptionsFor("YT1").options.sources.front().base, "http://127.0.0.1:1")
      << "without a file, the settings' own sources";
}

TEST_F(WindowQueryOptionsTest, RememberedDigitsAndCourierGoWithTheirNumberAndOntoTheWatchList) {
  const std::string list = directory_.File("watch.sqlite3");
  settings_.UseWatchList(list);
  Window_RememberPhone("SF1", "1234");
  EXPECT_FALSE(std::filesystem::exists(list)) << "no list is made for it";
  {
    WatchStore store(list, WatchAccess::Write);
    store.AddOrUpdate("SF2", ParcelChanges{}, 0);
  }
  EXPECT_TRUE(Window_RememberPhone("SF2", "5678"));
  EXPECT_TRUE(Window_RememberCompany("SF2", "shunfeng"));
  EXPECT_FALSE(Window_RememberCompany("SF3", "yuantong")) << "not on the list";

  const WindowQueryOptions one = Window_QueryOptionsFor("SF1");
  EXPECT_EQ(one.options.phone, "1234");
  EXPECT_EQ(one.options.company, std::nullopt);
  const WindowQueryOptions two = Window_QueryOptionsFor("SF2");
  EXPECT_EQ(two.options.phone, "5678");
  EXPECT_EQ(two.options.company, "shunfeng");
  EXPECT_EQ(Window_QueryOptionsFor("SF4").options.phone, "") << "another number has none";

  WatchStore store(list, WatchAccess::Read);
  const std::vector<DueParcel> due = store.DueParcels(Watch_Now(), Politeness::CustomService);
  ASSERT_EQ(due.size(), 1u) << "SF3 was not added";
  EXPECT_EQ(due[0].parcel.number, "SF2");
  EXPECT_EQ(due[0].parcel.phone, "5678");
  EXPECT_EQ(due[0].parcel.company, "shunfeng");
}

TEST_F(WindowQueryOptionsTest, AnUnusableFileSendsNothingAndWritesTheErrorText) {
  TrackingService service;
  settings_.UseService(service.BaseUrl());
  settings_.UseSettingsFiles(sourcesFile_, switchesFile_);
  WriteFile(sourcesFile_, "order = [\"kuaidi100\"]\n",
            Private | std::filesystem::perms::group_write);
  std::optional<WindowQueryEnd> heard;
  Window_SetQueryListener({{}, [&heard](const WindowQueryEnd& end) { heard = end; }});
  Ui_SetEventBindings(Window_EventBindings());
  Query_CreateTrackRegex();
  {
    RecordingRuntime runtime;
    runtime.OpenMainWindow();
    ASSERT_TRUE(runtime.Click(QueryButton));
    EXPECT_EQ(runtime.GetText(ReportBox), Gbk("数据查询异常：单号不存在或者已经过期，请检查单号是否"
                                              "填写错误或者登陆Morvy网获取最新版本。"));
  }
  Window_SetQueryListener({});
  Query_ReleaseTrackRegex();
  EXPECT_TRUE(service.Requests().empty());
  ASSERT_TRUE(heard && heard->trouble);
  EXPECT_EQ(heard->trouble->fileError.fileProblem, PrivateFileProblem::OpenToOthers);
  EXPECT_EQ(heard->result.number, "3903300539521");
  EXPECT_FALSE(heard->result.failure);
}

TEST_F(WindowQueryOptionsTest, TheSwitchesAreOnOnlyWhereTheirFileSaysSo) {
  struct Row {
    const char* name;
    const char* file;  // nullptr: no file
    std::filesystem::perms mode;
    WindowSwitches read;
  };
  const Row rows[] = {
      {"no file", nullptr, Private, {}},
      {"both on", "tray = true\nclipboard = true\n", Private, {true, true}},
      {"a value of another type", "tray = 1\nclipboard = \"yes\"\n", Private, {}},
      {"not TOML", "tray = tru", Private, {}},
      {"others may read it", "tray = true\n", Private | std::filesystem::perms::others_read, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(switchesFile_);
    if (row.file) WriteFile(switchesFile_, row.file, row.mode);
    EXPECT_EQ(Window_ReadSwitches(switchesFile_), row.read);
  }
  std::filesystem::remove(switchesFile_);
  const WindowSwitches written{.stayInTray = false, .offerClipboardNumber = true};
  ASSERT_EQ(Window_WriteSwitches(switchesFile_, written).problem, PrivateWriteProblem::None);
  EXPECT_EQ(Window_ReadSwitches(switchesFile_), written);
  struct stat status {};
  ASSERT_EQ(stat(switchesFile_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}
