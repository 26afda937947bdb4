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

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "watch/sql_database.h"

// Why a file was refused. The front ends word it (English on the command
// line, Chinese in the windows); what() is the English sentence.
enum class WatchRefusal {
  Unreadable,       // stat failed: systemError
  NotRegular,       // a folder, a FIFO, a device
  NotSqlite,        // not an SQLite database at all
  Damaged,          // detail: what SQLite or the header check found
  OtherProgram,     // an SQLite database of another program
  NewerSchema,      // schemaVersion: the file's, above WatchSchemaVersion
};

class WatchDatabaseRefused : public std::runtime_error {
 public:
  WatchDatabaseRefused(WatchRefusal kind, std::string path, std::string detail = {},
                       int systemError = 0, int64_t schemaVersion = 0);

  WatchRefusal Kind() const { return kind_; }
  const std::string& Path() const { return path_; }
  const std::string& Detail() const { return detail_; }
  int SystemError() const { return systemError_; }
  int64_t SchemaVersion() const { return schemaVersion_; }

 private:
  WatchRefusal kind_;
  std::string path_;
  std::string detail_;
  int systemError_;
  int64_t schemaVersion_;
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
