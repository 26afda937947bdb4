#pragma once
// The window's settings for a test, a benchmark or a screenshot: its queries,
// its maker site and its watch list pointed at what the caller made. A
// WindowSettingsScope puts the program's defaults back when it ends.

#include <string>
#include <utility>

#include "window/window_settings.h"

// The window's queries ask the tracking service's web endpoints at `base`,
// whatever sources file the user running the tests may have.
inline void TestWindow_UseService(const std::string& base) {
  WindowSettings settings = Window_Settings();
  SourceSettings source = Source_BuiltIn(SourceId::Kuaidi100);
  source.base = base;
  source.customBase = true;
  settings.query.sources = {source};
  settings.sourcesFilePath.clear();
  settings.switchesFilePath.clear();
  Window_UseSettings(std::move(settings));
}

// The sources file and the switches file the window reads and the settings
// dialog writes.
inline void TestWindow_UseSettingsFiles(const std::string& sourcesFile, const std::string& switchesFile) {
  WindowSettings settings = Window_Settings();
  settings.sourcesFilePath = sourcesFile;
  settings.switchesFilePath = switchesFile;
  Window_UseSettings(std::move(settings));
}

inline void TestWindow_UseMakerSite(const std::string& base) {
  WindowSettings settings = Window_Settings();
  settings.makerSiteBase = base;
  Window_UseSettings(std::move(settings));
}

inline void TestWindow_UseWatchList(const std::string& path) {
  WindowSettings settings = Window_Settings();
  settings.watchListPath = path;
  Window_UseSettings(std::move(settings));
}

class WindowSettingsScope {
 public:
  WindowSettingsScope() = default;
  ~WindowSettingsScope() { Window_UseSettings(Window_DefaultSettings()); }
  WindowSettingsScope(const WindowSettingsScope&) = delete;
  WindowSettingsScope& operator=(const WindowSettingsScope&) = delete;

  void UseService(const std::string& base) { TestWindow_UseService(base); }
  void UseMakerSite(const std::string& base) { TestWindow_UseMakerSite(base); }
  void UseWatchList(const std::string& path) { TestWindow_UseWatchList(path); }
  void UseSettingsFiles(const std::string& sourcesFile, const std::string& switchesFile) {
    TestWindow_UseSettingsFiles(sourcesFile, switchesFile);
  }
};
