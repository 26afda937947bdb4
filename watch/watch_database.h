#pragma once
// Opening the watch list's SQLite file. The file is looked at before
// anything is written to it, the WAL switch included: a file that is not an
// SQLite database, an SQLite database of another program, a damaged one or
// one written by a newer schema is refused with WatchDatabaseRefused and left
// byte for byte as it was.
//
// The look is taken under SQLite's own locks, so a file that another process
// is writing at that moment is never mistaken for a damaged one.
//
// Writing to an absent or empty file makes it a new watch list, readable by
// its user alone (mode 0600; SQLite gives its -wal and -shm files the same
// mode). Reading one creates nothing: it reads as an empty list, as does a
// file that another process has only begun to make.
//
// A file of an older schema is brought up to this one when it is opened for
// a write; opened for reading it is left as it is and read as it is (see
// Watch_ColumnOrDefault).

#include <memory>
#include <stdexcept>
#include <string>

#include "watch/sql_database.h"

class WatchDatabaseRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads need no more than a glance at the file; a write first has SQLite
// check every page (PRAGMA quick_check), so damage found later cannot be
// written over.
enum class WatchAccess { Read, Write };

// The schema version this program writes, kept in PRAGMA user_version.
inline constexpr int WatchSchemaVersion = 2;
// PRAGMA application_id of every watch list ("Parc").
inline constexpr int WatchApplicationId = 0x50617263;
// How long a statement waits for another process's write to end.
inline constexpr int WatchBusyTimeoutMilliseconds = 30000;

std::unique_ptr<SqlDatabase> Watch_OpenDatabase(const std::string& path, WatchAccess access);
