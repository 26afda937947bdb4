#include "program/watch_list_path.h"

#include <optional>

#include "watch/watch_paths.h"

namespace {

std::optional<std::string>& ChosenPath() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

const std::string& Program_WatchListPath() {
  std::optional<std::string>& path = ChosenPath();
  if (!path) path = Watch_DefaultDatabasePath().value_or(std::string());
  return *path;
}

void Program_SetWatchListPath(const std::string& path) { ChosenPath() = path; }
