#include "watch/watch_paths.h"

#include <cstring>

#include "config/private_file.h"
#include "config/xdg_folders.h"

std::optional<std::string> Watch_DefaultDatabasePath() {
  return Config_ParcoraFile(XdgBase::Data, "watch.sqlite3");
}

bool Watch_CreateParentDirectories(const std::string& path, std::string& error) {
  std::string failed;
  int systemError = 0;
  if (Config_CreatePrivateFolders(path, failed, systemError)) return true;
  error = "cannot create " + failed + ": " + std::strerror(systemError);
  return false;
}
