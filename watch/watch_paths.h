#pragma once
// Where the watch list lives when the caller names no other file:
// parcora/watch.sqlite3 in the user's data folder (config/xdg_folders.h).

#include <optional>
#include <string>

// The path, or nullopt when neither XDG_DATA_HOME nor HOME names a folder.
std::optional<std::string> Watch_DefaultDatabasePath();

// Creates the missing folders above `path` (mode 0700, as the base folders
// of user data are); false with `error` set when it cannot.
bool Watch_CreateParentDirectories(const std::string& path, std::string& error);
