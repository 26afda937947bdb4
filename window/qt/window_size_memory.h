#pragma once
// The one thing the watch-list window remembers between runs: its size, in
// $XDG_CONFIG_HOME/parcora/watch-window-size (~/.config when XDG_CONFIG_HOME
// is unset, empty or not absolute) as "WIDTH HEIGHT". A missing or unreadable
// file means the default size.

#include <QSize>
#include <optional>

std::optional<QSize> Qt_RememberedWatchWindowSize();
void Qt_RememberWatchWindowSize(const QSize& size);
