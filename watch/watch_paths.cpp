#include "watch/watch_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::optional<std::string> Watch_DefaultDatabasePath(std::string& error) {
  std::filesystem::path base;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      error = "neither XDG_DATA_HOME nor HOME is set; give the watch list with --db PATH";
      return std::nullopt;
    }
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return (base / "parcora" / "watch.sqlite3").string();
}

bool Watch_CreateParentDirectories(const std::string& path, std::string& error) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code failure;
  // create_directories makes each missing one with 0777 less the umask;
  // walk down instead so every new one is private.
  std::filesystem::path walked;
  for (const auto& part : parent) {
    walked /= part;
    if (std::filesystem::is_directory(walked, failure)) continue;
    if (!std::filesystem::create_directory(walked, failure) && failure) {
      error = "cannot create " + walked.string() + ": " + failure.message();
      return false;
    }
    std::filesystem::permissions(walked, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, failure);
  }
  return true;
}
