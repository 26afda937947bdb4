#pragma once
// What a desktop notification says of a parcel a check found new entries
// for, whoever shows it (parcora-query watch check --notify, the window in
// the tray): the parcel's name, or its number, as the title; its newest new
// entry as the body, after "待取件" and the pickup code when known while the
// parcel waits for pickup ("待取件 取件码 12-3-4567 · time  text").
//
// Every piece taken from the list or the service goes through `shown`
// first, so a front end may make it safe for where it is shown; the
// notifier's own rule (notify/desktop_notifier.h) applies after it.

#include <functional>
#include <string>
#include <string_view>

#include "watch/watch_check.h"

using NotificationPiece = std::function<std::string(std::string_view)>;

std::string Watch_NotificationTitle(const WatchedParcel& parcel, const NotificationPiece& shown = {});
// Only for a parcel with new entries.
std::string Watch_NotificationBody(const ParcelCheckReport& parcel, const NotificationPiece& shown = {});
