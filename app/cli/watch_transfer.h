#pragma once
// `parcora-query watch export` and `watch import`: the watch list to a file
// (or standard output) and back. An export holds phone digits, so its file
// is written readable by the user alone, whole or not at all. An import's
// file is read and understood before the list is opened, so a file that
// cannot be used leaves the list as it was (and makes none).

#include <optional>
#include <string>
#include <vector>

#include "watch/parcel_record.h"
#include "watch/watch_store.h"
#include "watch_options.h"

// The exit status: 0 when written, 1 when it could not be.
int Cli_WatchExport(WatchStore& store, const WatchOptions& options, const std::string& databasePath);

// The parcels of the file `watch import` names; nothing, with one line on
// standard error, when it cannot be read or is no sound export.
std::optional<std::vector<ParcelRecord>> Cli_ReadWatchImport(const WatchOptions& options);
// Imports them in one transaction and says what came of it on standard
// output; the exit status.
int Cli_WatchImport(WatchStore& store, const std::vector<ParcelRecord>& parcels);
