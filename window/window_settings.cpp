#include "window/window_settings.h"

#include <optional>
#include <utility>

#include "config/source_choice.h"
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
  // The sources file's sources; without one (or with one that cannot be
  // used, which the window has no place to say) the web endpoints alone.
  SourceChoice sources = Config_ChooseSources({});
  if (sources.problem == SourceChoiceProblem::None) settings.query.sources = std::move(sources.sources);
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
