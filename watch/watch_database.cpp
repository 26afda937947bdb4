#include "watch/watch_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "watch/watch_schema.h"

namespace {

constexpr std::string_view SqliteMagic{"SQLite format 3\0", 16};
constexpr size_t HeaderSize = 100;

// The English sentence, for what() and any reader that has no words of its own.
std::string Sentence(WatchRefusal kind, const std::string& path, const std::string& detail,
                     int systemError, int64_t schemaVersion) {
  std::string why;
  switch (kind) {
    case WatchRefusal::Unreadable:
      why = std::string("cannot be read: ") + std::strerror(systemError);
      break;
    case WatchRefusal::NotRegular: why = "is not a regular file"; break;
    case WatchRefusal::NotSqlite: why = "is not a watch list (not an SQLite database)"; break;
    case WatchRefusal::Damaged: why = "is damaged (" + detail + ")"; break;
    case WatchRefusal::OtherProgram:
      why = "is an SQLite database of another program, not a watch list";
      break;
    case WatchRefusal::NewerSchema:
      why = "was written by a newer Parcora (schema version " + std::to_string(schemaVersion) +
            ", this one knows up to " + std::to_string(WatchSchemaVersion) + ")";
      break;
  }
  return path + " " + why + "; it was left as it was";
}

[[noreturn]] void Refuse(WatchRefusal kind, const std::string& path, std::string detail = {},
                         int systemError = 0, int64_t schemaVersion = 0) {
  throw WatchDatabaseRefused(kind, path, std::move(detail), systemError, schemaVersion);
}

uint32_t BigEndian32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
         uint32_t(bytes[3]);
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// Whether there is a file at all, by its name alone. Nothing here opens the
// file: closing a descriptor of it would drop the locks that SQLite holds on
// it for every connection of this process.
bool IsPresent(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return false;
    Refuse(WatchRefusal::Unreadable, path, {}, errno);
  }
  if (!S_ISREG(status.st_mode)) Refuse(WatchRefusal::NotRegular, path);
  return true;
}

// A new watch list starts as an empty file that only its user may read or
// write. When several processes make it at once, one of them does and the
// others find it there.
void CreateEmpty(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file >= 0) {
    close(file);
  } else if (errno != EEXIST) {
    throw SqlError("cannot create " + path + ": " + std::strerror(errno), "create", SQLITE_CANTOPEN);
  }
}

// The file's own bytes, read through the descriptor SQLite holds, under
// whatever lock the connection holds.
class MainFile {
 public:
  explicit MainFile(SqlDatabase& database) {
    database.Check(sqlite3_file_control(database.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file_),
                   "file pointer");
  }
  int64_t Size() const {
    sqlite3_int64 size = 0;
    if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK) return -1;
    return size;
  }
  // False when fewer bytes are there.
  bool ReadHeader(std::array<unsigned char, HeaderSize>& header) const {
    return file_->pMethods->xRead(file_, header.data(), HeaderSize, 0) == SQLITE_OK;
  }

 private:
  sqlite3_file* file_ = nullptr;
};

void RefuseWhatIsNoSqliteFile(const std::string& path, const MainFile& file,
                              std::array<unsigned char, HeaderSize>& header) {
  if (file.Size() < static_cast<int64_t>(HeaderSize) || !file.ReadHeader(header) ||
      std::memcmp(header.data(), SqliteMagic.data(), SqliteMagic.size()) != 0) {
    Refuse(WatchRefusal::NotSqlite, path);
  }
}

// What the bytes on disk say beyond what SQLite checks: a truncated file is
// caught here, since SQLite would read its missing pages as zeros wherever
// nothing touches them.
//
// Called inside a read transaction. Its shared lock keeps any writer in
// rollback mode out of the file, and keeps the last connection to close from
// deleting a -wal file. So a -wal file that is absent after the bytes were
// read was absent while they were read, and without one nothing could change
// them meanwhile.
void CheckBytes(const std::string& path, const MainFile& file) {
  const int64_t size = file.Size();
  if (size == 0) return;  // nothing in it yet
  std::array<unsigned char, HeaderSize> header{};
  RefuseWhatIsNoSqliteFile(path, file, header);

  uint32_t pageSize = uint32_t(header[16]) << 8 | header[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) Refuse(WatchRefusal::Damaged, path, "bad page size");
  // The page count in the header counts only while the file's change counter
  // and its "valid for" mark agree. Between checkpoints of a WAL file the
  // pages may still be on their way from the -wal file, so only a file
  // without one is held to it.
  const uint32_t pageCount = BigEndian32(&header[28]);
  const bool countValid = pageCount != 0 && BigEndian32(&header[24]) == BigEndian32(&header[92]);
  if (countValid && static_cast<uint64_t>(size) < uint64_t(pageCount) * pageSize &&
      !Exists(path + "-wal")) {
    Refuse(WatchRefusal::Damaged, path, "shorter than its own header says");
  }
}

struct SqliteFacts {
  int64_t applicationId = 0;
  int64_t userVersion = 0;
  int64_t schemaObjects = 0;

  // An SQLite file with nothing in it: a new one, or one that another
  // process is making into a watch list. It has nothing to lose.
  bool Blank() const { return schemaObjects == 0 && userVersion == 0; }
};

// Looks inside through a read-only connection that never checkpoints on
// close, so even a foreign file's -wal is not folded into it. Every look is
// taken in one read transaction.
SqliteFacts Inspect(const std::string& path, WatchAccess access) {
  try {
    SqlDatabase database(path, SqlDatabase::Mode::ReadOnly);
    sqlite3_db_config(database.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database.SetBusyTimeout(WatchBusyTimeoutMilliseconds);
    const MainFile file(database);
    SqliteFacts facts;
    database.Execute("BEGIN");
    try {
      // Reading the schema makes SQLite parse page 1 and every CREATE text.
      facts.schemaObjects = database.QueryInteger("SELECT count(*) FROM sqlite_schema");
    } catch (const SqlError& error) {
      // What SQLite cannot read at all is either no SQLite file or a damaged one.
      std::array<unsigned char, HeaderSize> header{};
      if (error.IsDamage()) RefuseWhatIsNoSqliteFile(path, file, header);
      throw;
    }
    CheckBytes(path, file);
    facts.applicationId = database.QueryInteger("PRAGMA application_id");
    facts.userVersion = database.QueryInteger("PRAGMA user_version");
    if (access == WatchAccess::Write && facts.applicationId == WatchApplicationId &&
        facts.userVersion <= WatchSchemaVersion) {
      std::string verdict = database.QueryText("PRAGMA quick_check(1)");
      if (verdict != "ok") Refuse(WatchRefusal::Damaged, path, verdict);
    }
    database.Execute("COMMIT");
    return facts;
  } catch (const SqlError& error) {
    if (error.IsDamage()) Refuse(WatchRefusal::Damaged, path, error.what());
    throw;
  }
}

void CheckOurs(const std::string& path, const SqliteFacts& facts) {
  if (facts.applicationId != WatchApplicationId) {
    if (facts.Blank()) return;
    Refuse(WatchRefusal::OtherProgram, path);
  }
  if (facts.userVersion > WatchSchemaVersion) {
    Refuse(WatchRefusal::NewerSchema, path, {}, 0, facts.userVersion);
  }
}

// The list holds names and phone digits: a file of the user's own that
// others may read (an earlier Parcora made them so) becomes private when it
// is next written, with its -wal and -shm files.
void KeepPrivate(const std::string& path) {
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    struct stat status {};
    if (stat(file.c_str(), &status) == 0 && status.st_uid == geteuid() &&
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      chmod(file.c_str(), status.st_mode & S_IRWXU);
    }
  }
}

// Switching to WAL rewrites the file's header under an exclusive lock. When
// another process is switching the same new file, SQLite reports the clash
// at once rather than wait (waiting could deadlock the two), so the switch is
// tried again, for as long as a statement would wait.
void SwitchToWal(SqlDatabase& database) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(WatchBusyTimeoutMilliseconds);
  for (auto pause = milliseconds(1);; pause = std::min(pause * 2, milliseconds(50))) {
    try {
      database.QueryText("PRAGMA journal_mode = WAL");
      return;
    } catch (const SqlError& error) {
      if ((error.Code() & 0xff) != SQLITE_BUSY || steady_clock::now() >= deadline) throw;
    }
    std::this_thread::sleep_for(pause);
  }
}

// What a reading command reads where there is no list yet: an empty one in
// memory, so nothing is made on disk.
std::unique_ptr<SqlDatabase> EmptyList() {
  auto database = std::make_unique<SqlDatabase>(":memory:", SqlDatabase::Mode::ReadWriteCreate);
  database->Execute("PRAGMA foreign_keys = ON");
  Watch_Migrate(*database);
  return database;
}

}  // namespace

WatchDatabaseRefused::WatchDatabaseRefused(WatchRefusal kind, std::string path, std::string detail,
                                           int systemError, int64_t schemaVersion)
    : std::runtime_error(Sentence(kind, path, detail, systemError, schemaVersion)),
      kind_(kind),
      path_(std::move(path)),
      detail_(std::move(detail)),
      systemError_(systemError),
      schemaVersion_(schemaVersion) {}

std::unique_ptr<SqlDatabase> Watch_OpenDatabase(const std::string& path, WatchAccess access) {
  if (!IsPresent(path)) {
    if (access == WatchAccess::Read) return EmptyList();
    CreateEmpty(path);
  }
  const SqliteFacts facts = Inspect(path, access);
  CheckOurs(path, facts);
  if (facts.Blank() && access == WatchAccess::Read) return EmptyList();

  auto database = std::make_unique<SqlDatabase>(path, SqlDatabase::Mode::ReadWrite);
  database->SetBusyTimeout(WatchBusyTimeoutMilliseconds);
  database->Execute("PRAGMA foreign_keys = ON");
  if (access == WatchAccess::Write) {
    KeepPrivate(path);
    // Readers go on while a check writes, and a killed writer leaves only
    // uncommitted frames behind.
    SwitchToWal(*database);
    Watch_Migrate(*database);
  }
  return database;
}
