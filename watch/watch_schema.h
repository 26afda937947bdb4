#pragma once
// The watch list's schema and the steps that bring an older file up to it.

#include <cstdint>
#include <string>
#include <string_view>

#include "watch/sql_database.h"

// Runs every migration step from the file's PRAGMA user_version up to
// WatchSchemaVersion, each in its own transaction. A file with a newer
// version is never passed here.
void Watch_Migrate(SqlDatabase& database);

// A column of the parcels table as a SELECT of a file of `fileVersion`
// names it: the column itself, or, when a later version added it, the value
// it starts with there. A reading command reads an older file that no write
// has migrated yet this way.
std::string Watch_ColumnOrDefault(int64_t fileVersion, std::string_view column);
