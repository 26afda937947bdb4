#pragma once
// The watch list's schema and the steps that bring an older file up to it.

#include "watch/sql_database.h"

// Runs every migration step from the file's PRAGMA user_version up to
// WatchSchemaVersion, each in its own transaction. A file with a newer
// version is never passed here.
void Watch_Migrate(SqlDatabase& database);
