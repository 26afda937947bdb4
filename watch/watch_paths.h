#pragma once
// Where the watch list lives when --db does not say:
// $XDG_DATA_HOME/parcora/watch.sqlite3, with ~/.local/share standing in for
// an XDG_DATA_HOME that is unset, empty or not absolute.

#include <optional>
#include <string>

// The path, or nullopt with `error` set when neither XDG_DATA_HOME nor HOME
// gives one.
std::optional<std::string> Watch_DefaultDatabasePath(std::string& error);

// Creates the missing directories above `path` (mode 0700, as the base
// directories of user data are); false with `error` set when it cannot.
bool Watch_CreateParentDirectories(const std::string& path, std::string& error);
