#pragma once
// The window's own switches, kept between runs in a small private file
// beside the list window's size, $XDG_CONFIG_HOME/parcora/window.toml:
//
//   tray = false
//   clipboard = false
//
// A missing, refused or damaged file, a key of another type and a key that
// is not there all mean off: a switch is on only where the file says so.

#include <optional>
#include <string>

#include "config/private_file.h"

struct WindowSwitches {
  // Closing the main window leaves the program in the tray.
  bool stayInTray = false;
  // A tracking number found on the clipboard is offered for a query.
  bool offerClipboardNumber = false;

  bool operator==(const WindowSwitches&) const = default;
};

// $XDG_CONFIG_HOME/parcora/window.toml; nullopt when no folder says where.
std::optional<std::string> Window_SwitchesPath();

WindowSwitches Window_ReadSwitches(const std::string& path);
// Written whole as a private file (mode 0600).
PrivateFileWrite Window_WriteSwitches(const std::string& path, const WindowSwitches& switches);

// The switches as the window's settings file holds them now (read each
// time, so what the settings dialog saved applies at once); all off when
// the window keeps no switches file.
WindowSwitches Window_SwitchesInUse();
