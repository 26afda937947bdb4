#include "watch/watch_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "watch/watch_schema.h"

namespace {

constexpr std::string_view SqliteMagic{"SQLite format 3\0", 16};
constexpr size_t HeaderSize = 100;

uint32_t BigEndian32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
         uint32_t(bytes[3]);
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw WatchDatabaseRefused(path + " " + why + "; it was left as it was");
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

enum class FileKind { Absent, Empty, Sqlite };

// What the bytes on disk say, read without SQLite: a file that is not an
// SQLite database never reaches it, and a truncated one is caught here since
// SQLite would read the missing pages as zeros wherever nothing touches them.
FileKind InspectBytes(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return FileKind::Absent;
    Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) Refuse(path, "is not a regular file");
  if (status.st_size == 0) return FileKind::Empty;

  std::array<unsigned char, HeaderSize> header{};
  std::ifstream file(path, std::ios::binary);
  if (!file) Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  file.read(reinterpret_cast<char*>(header.data()), header.size());
  if (static_cast<size_t>(file.gcount()) < HeaderSize ||
      std::memcmp(header.data(), SqliteMagic.data(), SqliteMagic.size()) != 0) {
    Refuse(path, "is not a watch list (not an SQLite database)");
  }

  uint32_t pageSize = uint32_t(header[16]) << 8 | header[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) Refuse(path, "is damaged (bad page size)");
  // The page count in the header counts only while the file's change counter
  // and its "valid for" mark agree. Between checkpoints of a WAL file the
  // pages may still be on their way from the -wal file, so only a file
  // without one is held to it.
  uint32_t pageCount = BigEndian32(&header[28]);
  bool countValid = pageCount != 0 && BigEndian32(&header[24]) == BigEndian32(&header[92]);
  if (countValid && !Exists(path + "-wal") &&
      static_cast<uint64_t>(status.st_size) < uint64_t(pageCount) * pageSize) {
    Refuse(path, "is damaged (shorter than its own header says)");
  }
  return FileKind::Sqlite;
}

struct SqliteFacts {
  int64_t applicationId = 0;
  int64_t userVersion = 0;
  int64_t schemaObjects = 0;
};

// Looks inside through a read-only connection that never checkpoints on
// close, so even a foreign file's -wal is not folded into it.
SqliteFacts ReadFacts(const std::string& path, WatchAccess access) {
  try {
    SqlDatabase database(path, SqlDatabase::Mode::ReadOnly);
    sqlite3_db_config(database.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database.SetBusyTimeout(WatchBusyTimeoutMilliseconds);
    SqliteFacts facts;
    // Reading the schema makes SQLite parse page 1 and every CREATE text.
    facts.schemaObjects = database.QueryInteger("SELECT count(*) FROM sqlite_schema");
    facts.applicationId = database.QueryInteger("PRAGMA application_id");
    facts.userVersion = database.QueryInteger("PRAGMA user_version");
    if (access == WatchAccess::Write && facts.applicationId == WatchApplicationId &&
        facts.userVersion <= WatchSchemaVersion) {
      std::string verdict = database.QueryText("PRAGMA quick_check(1)");
      if (verdict != "ok") Refuse(path, "is damaged (" + verdict + ")");
    }
    return facts;
  } catch (const SqlError& error) {
    if (error.IsDamage()) Refuse(path, std::string("is damaged (") + error.what() + ")");
    throw;
  }
}

void CheckOurs(const std::string& path, const SqliteFacts& facts) {
  if (facts.applicationId != WatchApplicationId) {
    // An SQLite file with nothing in it has nothing to lose; it is also what
    // a second process sees while the first one is creating the watch list.
    if (facts.schemaObjects == 0 && facts.userVersion == 0) return;
    Refuse(path, "is an SQLite database of another program, not a watch list");
  }
  if (facts.userVersion > WatchSchemaVersion) {
    Refuse(path, "was written by a newer Parcora (schema version " +
                     std::to_string(facts.userVersion) + ", this one knows up to " +
                     std::to_string(WatchSchemaVersion) + ")");
  }
}

}  // namespace

std::unique_ptr<SqlDatabase> Watch_OpenDatabase(const std::string& path, WatchAccess access) {
  FileKind kind = InspectBytes(path);
  if (kind == FileKind::Sqlite) CheckOurs(path, ReadFacts(path, access));

  auto database = std::make_unique<SqlDatabase>(
      path, kind == FileKind::Absent ? SqlDatabase::Mode::ReadWriteCreate
                                     : SqlDatabase::Mode::ReadWrite);
  database->SetBusyTimeout(WatchBusyTimeoutMilliseconds);
  database->Execute("PRAGMA foreign_keys = ON");
  // Readers go on while a check writes, and a killed writer leaves only
  // uncommitted frames behind.
  database->QueryText("PRAGMA journal_mode = WAL");
  Watch_Migrate(*database);
  return database;
}
