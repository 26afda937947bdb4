#include "watch/watch_schema.h"

#include <iterator>
#include <string>
#include <string_view>

#include "watch/watch_database.h"

namespace {

// Version 1: the parcels and their entries. A parcel's entries go with it.
// An entry is the same when its time and text are, which the UNIQUE
// constraint keeps true even when two checks store the same reply at once.
// The (parcel_id, time) index also holds the rowid, so the latest entry of a
// parcel (the greatest time, then the last stored) is one index step away;
// the parcel keeps a copy of it, written in the transaction that stores its
// entries, so listing every parcel reads the parcels alone and not one
// entries page per parcel.
void CreateVersion1(SqlDatabase& database) {
  database.Execute(
      "CREATE TABLE parcels ("
      " id INTEGER PRIMARY KEY,"
      " number TEXT NOT NULL UNIQUE,"
      " name TEXT NOT NULL DEFAULT '',"
      " company TEXT NOT NULL DEFAULT '',"           // given by the user; empty: detect
      " phone TEXT NOT NULL DEFAULT '',"
      " detected_company TEXT NOT NULL DEFAULT '',"  // the company of the last success
      " state INTEGER,"                              // the service's state number
      " delivered INTEGER NOT NULL DEFAULT 0,"
      " added_at INTEGER NOT NULL,"                  // Unix seconds, as every time here
      " last_checked INTEGER,"
      " next_check INTEGER NOT NULL DEFAULT 0,"      // earliest query against a built-in service
      " failures INTEGER NOT NULL DEFAULT 0,"        // failed checks in a row
      " failure_kind TEXT,"                          // of the last check, when it failed
      " failure_message TEXT,"                       // the service's own words about it
      " latest_time TEXT,"                           // the latest entry, copied
      " latest_context TEXT);"
      "CREATE TABLE entries ("
      " id INTEGER PRIMARY KEY,"
      " parcel_id INTEGER NOT NULL REFERENCES parcels(id) ON DELETE CASCADE,"
      " time TEXT NOT NULL,"
      " context TEXT NOT NULL,"
      " first_seen INTEGER NOT NULL,"
      " UNIQUE (parcel_id, time, context));"
      "CREATE INDEX entries_by_parcel_and_time ON entries(parcel_id, time);"
      "PRAGMA application_id = " + std::to_string(WatchApplicationId) + ";");
}

// Version 2: what the last successful check learnt beyond the entries. The
// pickup code is the newest one known, from the trace or attached by the
// user; the code the trace itself gave last is kept beside it, so that a
// trace repeating an old code does not take the place of a newer one the
// user attached.
void AddPickupAndSource(SqlDatabase& database) {
  database.Execute(
      "ALTER TABLE parcels ADD COLUMN source TEXT;"  // the source that answered the last success
      "ALTER TABLE parcels ADD COLUMN awaiting_pickup INTEGER NOT NULL DEFAULT 0;"
      "ALTER TABLE parcels ADD COLUMN pickup_code TEXT;"
      "ALTER TABLE parcels ADD COLUMN trace_pickup_code TEXT;");
}

using MigrationStep = void (*)(SqlDatabase&);

// Step k brings version k to version k + 1.
constexpr MigrationStep migrationSteps[] = {CreateVersion1, AddPickupAndSource};

// Columns that a step added, and what a reader of an older file reads in
// their place.
struct AddedColumn {
  std::string_view name;
  int sinceVersion;
  std::string_view olderValue;
};
constexpr AddedColumn addedColumns[] = {
    {"source", 2, "NULL"},
    {"awaiting_pickup", 2, "0"},
    {"pickup_code", 2, "NULL"},
    {"trace_pickup_code", 2, "NULL"},
};
static_assert(std::size(migrationSteps) == WatchSchemaVersion);

}  // namespace

std::string Watch_ColumnOrDefault(int64_t fileVersion, std::string_view column) {
  for (const AddedColumn& added : addedColumns) {
    if (added.name == column && fileVersion < added.sinceVersion) return std::string(added.olderValue);
  }
  return std::string(column);
}

void Watch_Migrate(SqlDatabase& database) {
  // The usual case needs no write lock at all.
  if (database.QueryInteger("PRAGMA user_version") >= WatchSchemaVersion) return;
  for (int from = 0; from < WatchSchemaVersion; ++from) {
    SqlTransaction transaction(database);
    // Read under the write lock: another process may have migrated meanwhile.
    if (database.QueryInteger("PRAGMA user_version") != from) continue;
    migrationSteps[from](database);
    database.Execute("PRAGMA user_version = " + std::to_string(from + 1));
    transaction.Commit();
  }
}
