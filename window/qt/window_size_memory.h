#pragma once
// The one thing the watch-list window remembers between runs: its size, in
// $XDG_CONFIG_HOME/parcora/watch-window-size (the folder as
// config/xdg_folders.h finds it) as "WIDTH HEIGHT". A missing or unreadable
// file means the default size.

#include <QSize>
#include <optional>

std::optional<QSize> Qt_RememberedWatchWindowSize();
void Qt_RememberWatchWindowSize(const QSize& size);
