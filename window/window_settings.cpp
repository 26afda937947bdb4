#include "window/window_settings.h"

#include <optional>
#include <utility>

#include "watch/watch_paths.h"

#ifndef PARCORA_MAKER_SITE
#define PARCORA_MAKER_SITE "http://www.morvy.example"
#endif

namespace {

std::optional<WindowSettings>& Installed() {
  static std::optional<WindowSettings> settings;
  return settings;
}

}  // namespace

WindowSettings Window_DefaultSettings() {
  WindowSettings settings;
  settings.makerSiteBase = PARCORA_MAKER_SITE;
  settings.watchListPath = Watch_DefaultDatabasePath().value_or(std::string());
  return settings;
}

const WindowSettings& Window_Settings() {
  std::optional<WindowSettings>& settings = Installed();
  if (!settings) settings = Window_DefaultSettings();
  return *settings;
}

void Window_UseSettings(WindowSettings settings) { Installed() = std::move(settings); }
