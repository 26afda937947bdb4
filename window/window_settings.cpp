#include "window/window_settings.h"

#include <optional>
#include <utility>

#include "watch/watch_paths.h"
#include "window/number_memory.h"
#include "window/window_switches.h"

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
  settings.sourcesFilePath = Config_SourcesFilePath().value_or(std::string());
  settings.switchesFilePath = Window_SwitchesPath().value_or(std::string());
  return settings;
}

const WindowSettings& Window_Settings() {
  std::optional<WindowSettings>& settings = Installed();
  if (!settings) settings = Window_DefaultSettings();
  return *settings;
}

void Window_UseSettings(WindowSettings settings) { Installed() = std::move(settings); }

SourcesLookup Window_Sources() {
  const WindowSettings& settings = Window_Settings();
  SourcesLookup lookup;
  if (!settings.sourcesFilePath.empty()) lookup = Config_ReadSourcesFile(settings.sourcesFilePath);
  if (!lookup.found) lookup.sources = settings.query.sources;
  return lookup;
}

WindowQueryOptions Window_QueryOptionsFor(const std::string& number) {
  WindowQueryOptions chosen;
  SourcesLookup sources = Window_Sources();
  SourcesTrouble trouble;
  if (sources.error.problem != SourcesProblem::None) {
    trouble.fileError = std::move(sources.error);
  } else if (sources.found) {
    OfficialAccountLookup official;
    trouble.problem = Config_CompleteAccounts(sources.sources, official);
  } else {
    trouble.problem = SourceChoiceProblem::None;
  }
  if (trouble.problem != SourceChoiceProblem::None) {
    chosen.trouble = std::move(trouble);
    chosen.options.sources.clear();  // nothing to ask
    return chosen;
  }
  chosen.options.sources = std::move(sources.sources);
  chosen.options.sessions = Window_Settings().query.sessions;
  RememberedNumber remembered = Window_RememberedNumber(number);
  chosen.options.company = std::move(remembered.company);
  chosen.options.phone = std::move(remembered.phone);
  return chosen;
}
