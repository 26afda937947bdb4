#pragma once
// Reading a watch-list export (watch/watch_export.h) back, for an import.
//
// The file may come from anywhere, so it is read as hostile: in one pass
// of nlohmann's SAX parser, which keeps no tree of the document; members a
// reader of this version does not know are skipped as they stream past;
// nesting deeper than an export goes and counts beyond the limits of
// watch_export.h end the reading. A fault anywhere makes the whole file
// unread: nothing of it is handed back. Faults are kinds with the facts that
// go with them, for the front end to word.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "watch/parcel_record.h"

// Deeper than an export goes (five levels) with room for members to come.
inline constexpr size_t WatchImportMaxDepth = 32;
// The longest string or number, in bytes as the file writes it: far more
// than any name or trace entry, and little enough that the copies the
// parser makes of the token it reads stay small.
inline constexpr size_t WatchImportMaxToken = size_t{1} << 20;

enum class ImportFault {
  None,
  NotUtf8,         // at byteOffset
  NotJson,         // at byteOffset: not JSON text, or cut short
  NotAnExport,     // no object with the export's format name; `format` is the name it gives
  NewerVersion,    // `version` is newer than WatchExportVersion
  WrongType,       // `where` is not of `expected`
  OutOfRange,      // `where` is a number outside what it may be
  EmptyNumber,     // `where`, a parcel's number, is ""
  ZeroInNumber,    // `where`, a parcel's number, holds a zero byte
  Missing,         // the object at `where` lacks `member`
  Repeated,        // `where` is given twice in its object
  TooDeep,         // nested deeper than WatchImportMaxDepth
  TooLong,         // a string or number at byteOffset longer than WatchImportMaxToken
  TooManyParcels,  // more than WatchImportMaxParcels
  TooManyEntries,  // more than WatchImportMaxEntries in all
};

// The kind of value a member must have.
enum class ImportValueKind { String, Integer, Boolean, Object, Array };

struct ExportReading {
  ImportFault fault = ImportFault::None;
  // Where the fault is, as a path from the top: "parcels[2].history[0].time";
  // empty for the document itself.
  std::string where;
  std::string member;  // Missing: the member that is not there
  ImportValueKind expected = ImportValueKind::Object;
  bool nullAllowed = false;  // WrongType: null would have done too
  size_t byteOffset = 0;
  std::string format;  // NotAnExport: the format the file names, empty when none
  int64_t version = 0;  // NewerVersion
  // The parcels in the file's order, when there is no fault.
  std::vector<ParcelRecord> parcels;
};

// `json` is the whole file. A member the file leaves out takes the value a
// new parcel starts with; only a parcel's number and an entry's time and
// text must be there. `now` stands for a time the file does not give (when
// a parcel was added, when an entry was first seen).
ExportReading Watch_ReadExport(std::string_view json, int64_t now);
