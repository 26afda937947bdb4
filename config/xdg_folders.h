#pragma once
// The one place that says where Parcora keeps a user's files: the base
// folders of the XDG base directory rules, each with a parcora folder inside.
//
//   settings:  $XDG_CONFIG_HOME, else $HOME/.config
//   data:      $XDG_DATA_HOME,   else $HOME/.local/share
//
// A variable that is unset, empty or not an absolute path is passed over, as
// the rules ask; so is a HOME that is not absolute. Nothing here creates a
// folder (see private_file.h).

#include <optional>
#include <string>
#include <string_view>

enum class XdgBase {
  Config,  // settings and accounts
  Data,    // what the program keeps (the watch list)
};

// The base folder; nullopt when neither its variable nor HOME names one.
std::optional<std::string> Config_BaseFolder(XdgBase base);

// BASE/parcora/NAME; nullopt as for the base folder.
std::optional<std::string> Config_ParcoraFile(XdgBase base, std::string_view name);
