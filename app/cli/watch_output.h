#pragma once
// What the watch commands print, in UTF-8: lines for people (fields
// separated by tabs, every field made terminal-safe, so no field can hold a
// tab or a line break) and one-line JSON documents for scripts. Times the
// watch list keeps are shown in local time, "YYYY-MM-DD HH:MM:SS".

#include <functional>
#include <string>
#include <vector>

#include "watch/watch_check.h"
#include "watch/watch_store.h"

// A header line and one line per parcel, handed to `write` a few hundred
// lines at a time, so a long list is never held twice.
void Cli_WriteWatchListText(const std::vector<ParcelSummary>& parcels,
                            const std::function<void(const std::string&)>& write);
std::string Cli_WatchListJson(const std::vector<ParcelSummary>& parcels);

// One line per entry, oldest first: its time and its text.
std::string Cli_WatchHistoryText(const std::vector<StoredEntry>& entries);
std::string Cli_WatchHistoryJson(const std::string& number, const std::vector<StoredEntry>& entries);

// The new entries of one parcel, one line each: the name (or the number),
// the entry's time, its text.
std::string Cli_WatchNewEntryLines(const ParcelCheckReport& parcel);
// What standard error says of a parcel whose query failed:
// "NUMBER (NAME): kind: why".
std::string Cli_WatchFailureMessage(const ParcelCheckReport& parcel);
std::string Cli_WatchCheckJson(const WatchCheckReport& report);

// The name when there is one, else the number; UTF-8, terminal-safe.
std::string Cli_WatchParcelTitle(const WatchedParcel& parcel);
// An entry as one line of UTF-8, terminal-safe: "time  text".
std::string Cli_WatchEntryLine(const ParcelTraceEntry& entry);
// The body of a parcel's notification after a check with new entries: its
// newest entry, after "待取件" and the pickup code when known while the parcel
// waits for pickup ("待取件 取件码 12-3-4567 · time  text").
std::string Cli_WatchNotificationBody(const ParcelCheckReport& parcel);
// A courier as people read it: the Chinese name where the directory knows
// the code, else the code as it is.
std::string Cli_WatchCompanyText(const std::string& company);
