#pragma once
// The watch list as one JSON document, for a backup or another computer:
//
//   {"format":"parcora-watch-list","version":1,"parcels":[
//   {"number":...,"history":[{"time":...,"context":...,"firstSeen":...},...]},
//   ...
//   ]}
//
// UTF-8 with every character kept, one parcel a line, the members of each
// in a fixed order; times the list keeps are Unix seconds. The same records
// give the same bytes, so a list exported, imported into an empty list and
// exported again gives the file it started from (watch/watch_import.h reads
// it back).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "watch/parcel_record.h"

inline constexpr std::string_view WatchExportFormat = "parcora-watch-list";
// The version this program writes and the newest it reads.
inline constexpr int64_t WatchExportVersion = 1;

// What an import reads at most: more than any watch list holds (a file of
// the size limit holds some hundred thousand entries), and little enough
// that reading a hostile file stays within a few hundred megabytes.
inline constexpr size_t WatchImportFileLimit = size_t{32} << 20;
inline constexpr size_t WatchImportMaxParcels = 20000;
inline constexpr size_t WatchImportMaxEntries = 200000;  // all parcels' together

std::string Watch_ExportJson(const std::vector<ParcelRecord>& parcels);

// Whether an import would read these records back: within the counts above
// (the size of their JSON is for the caller to compare).
bool Watch_WithinImportCounts(const std::vector<ParcelRecord>& parcels);
