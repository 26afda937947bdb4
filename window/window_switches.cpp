#include "window/window_switches.h"

#include <toml++/toml.h>

#include <sstream>

#include "config/xdg_folders.h"
#include "window/window_settings.h"

namespace {

constexpr const char* TrayKey = "tray";
constexpr const char* ClipboardKey = "clipboard";

// Only a boolean true is on: toml++ would read 1 as true too.
bool On(const toml::table& table, const char* key) {
  const toml::value<bool>* value = table[key].as_boolean();
  return value != nullptr && value->get();
}

}  // namespace

std::optional<std::string> Window_SwitchesPath() {
  return Config_ParcoraFile(XdgBase::Config, "window.toml");
}

WindowSwitches Window_ReadSwitches(const std::string& path) {
  WindowSwitches switches;
  const PrivateFileRead file = Config_ReadPrivateFile(path);
  if (file.problem != PrivateFileProblem::None) return switches;
  try {
    const toml::table table = toml::parse(file.contents);
    switches.stayInTray = On(table, TrayKey);
    switches.offerClipboardNumber = On(table, ClipboardKey);
  } catch (const toml::parse_error&) {
    return {};
  }
  return switches;
}

PrivateFileWrite Window_WriteSwitches(const std::string& path, const WindowSwitches& switches) {
  const toml::table table{{TrayKey, switches.stayInTray},
                          {ClipboardKey, switches.offerClipboardNumber}};
  std::ostringstream text;
  text << table << '\n';
  return Config_WritePrivateFile(path, text.str());
}

WindowSwitches Window_SwitchesInUse() {
  const std::string& path = Window_Settings().switchesFilePath;
  return path.empty() ? WindowSwitches{} : Window_ReadSwitches(path);
}
