#include "window/watch_list_path.h"

#include <optional>

#include "watch/watch_paths.h"

namespace {

std::optional<std::string>& ChosenPath() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

const std::string& Window_WatchListPath() {
  std::optional<std::string>& path = ChosenPath();
  if (!path) {
    std::string error;
    path = Watch_DefaultDatabasePath(error).value_or(std::string());
  }
  return *path;
}

void Window_SetWatchListPath(const std::string& path) { ChosenPath() = path; }
