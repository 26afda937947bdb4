#include "config/xdg_folders.h"

#include <cstdlib>

namespace {

std::optional<std::string> AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> Config_BaseFolder(XdgBase base) {
  const bool config = base == XdgBase::Config;
  if (auto folder = AbsoluteVariable(config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME")) return folder;
  auto home = AbsoluteVariable("HOME");
  if (!home) return std::nullopt;
  // "/" itself, or "/home/me/", without the slash the suffix brings again.
  while (!home->empty() && home->back() == '/') home->pop_back();
  return *home + (config ? "/.config" : "/.local/share");
}

std::optional<std::string> Config_ParcoraFile(XdgBase base, std::string_view name) {
  auto folder = Config_BaseFolder(base);
  if (!folder) return std::nullopt;
  if (folder->back() != '/') *folder += '/';
  return *folder + "parcora/" + std::string(name);
}
