// Opening the watch list's file: what is refused, and that a refused file is
// left byte for byte as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "watch/watch_database.h"
#include "watch/watch_store.h"
#include "watch_test_support.h"

namespace {

// A watch list with a few parcels and entries, closed (so checkpointed).
void MakeWatchList(const std::string& path, int parcels = 40) {
  // With the default 40 parcels, each gets 20 entries of 200-byte text, about 160 KB in all. The
  // file then reaches well past the first 8192 bytes, so the damage cases that spare the file's
  // start still hit stored data.
  WatchStore store(path, WatchAccess::Write);
  for (int k = 0; k < parcels; ++k) {
    Text number = "YT" + std::to_string(k);
    store.AddOrUpdate(number, {}, 1);
    ParcelQueryResult result;
    for (int e = 0; e < 20; ++e) result.entries.push_back({"t" + std::to_string(e), std::string(200, 'x')});
    // The result is recorded against the last parcel DueParcels returns at time 1. The entries are
    // therefore written by the store itself rather than by raw SQL.
    store.Record(store.DueParcels(1, Politeness::CustomService).back().id, result, 1);
  }
}

// SqlDatabase is used directly so that foreign or altered files can be made without WatchStore's
// checks. The handle closes when the function returns, so the changes are on disk before anyone
// reads the file's bytes.
void RawSql(const std::string& path, const std::string& sql) {
  SqlDatabase database(path, SqlDatabase::Mode::ReadWriteCreate);
  database.Execute(sql);
}

// Each row builds a file the store must refuse, then opens it both for reading and for writing.
// The caught message must contain the row's saying, and the file must match the snapshot taken
// before the open.
TEST(WatchDatabase, RefusedFilesAreLeftByteForByte) {
  struct Row {
    const char* name;
    // Builds the file at the given path, and closes every handle it opened before returning.
    std::function<void(const std::string& path)> make;
    // A substring that the caught message must contain.
    const char* saying;
  };
  const Row rows[] = {
      {"a text file", [](const std::string& path) { WriteBytes(path, "my parcels:\nYT1\n"); },
       "not an SQLite database"},
      {"shorter than a header", [](const std::string& path) { WriteBytes(path, "SQLite format 3"); },
       "not an SQLite database"},
      {"another program's database",
       [](const std::string& path) {
         // This is a valid SQLite file in WAL mode, but it has none of the watch tables and no
         // application id set.
         RawSql(path, "PRAGMA journal_mode=WAL; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x');");
       },
       "another program"},
      {"a newer schema",
       [](const std::string& path) {
         MakeWatchList(path, 1);
         // A real watch list whose user_version is then raised. The store is expected to report it
         // as "newer".
         RawSql(path, "PRAGMA user_version = 7");
       },
       "newer"},
      {"cut in half",
       [](const std::string& path) {
         MakeWatchList(path);
         // Halving the size, for example 200 KB down to 100 KB, leaves pages that the schema still
         // points to beyond the end of the file.
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
       },
       "damaged"},
      {"pages overwritten",
       [](const std::string& path) {
         MakeWatchList(path);
         std::string bytes = ReadBytes(path);
         // The first 8192 bytes are spared. After that, every seventh byte is overwritten with the
         // low byte of k×31: k=8192 gives 253952, whose low byte is 0, and k=8199 gives 254169,
         // whose low byte is 217.
         for (size_t k = 4096 * 2; k < bytes.size(); k += 7) bytes[k] = static_cast<char>(k * 31);
         WriteBytes(path, bytes);
       },
       "damaged"},
      {"schema page overwritten",
       [](const std::string& path) {
         MakeWatchList(path, 1);
         std::string bytes = ReadBytes(path);
         // The 100-byte database header stays intact. The rest of the first 4096 bytes, where
         // SQLite roots its schema table, is filled with one repeated byte.
         for (size_t k = 100; k < 4096; ++k) bytes[k] = static_cast<char>(0xA5);
         WriteBytes(path, bytes);
       },
       "damaged"},
  };
  for (const Row& row : rows) {
    // Every broken file is tried in both modes, and each mode must refuse it without changing a
    // byte.
    for (WatchAccess access : {WatchAccess::Read, WatchAccess::Write}) {
      SCOPED_TRACE(std::string(row.name) + (access == WatchAccess::Read ? ", read" : ", write"));
      // A fresh directory per case, so that no -wal or -shm file left by an earlier case is found.
      TemporaryDirectory directory;
      std::string path = directory.File("watch.sqlite3");
      row.make(path);
      // The snapshot is taken after make has returned, so it is the file exactly as the helpers
      // left it.
      std::string before = ReadBytes(path);
      std::string message;
      try {
        WatchStore store(path, access);
        // Damage may only show when the pages are read.
        store.List();
        // Asking for the history of all 40 numbers MakeWatchList can add reaches every parcel's
        // entries, so damage in any entry page is read. On a one-parcel list the other numbers are
        // simply asked as well.
        for (int k = 0; k < 40; ++k) store.History("YT" + std::to_string(k));
        // In write mode a write is attempted too. The later byte comparison then shows that a
        // refused file took no write.
        if (access == WatchAccess::Write) store.AddOrUpdate("NEW", {}, 2);
      } catch (const WatchDatabaseRefused& refused) {
        // A refusal the store raises itself carries its own wording.
        message = refused.what();
      } catch (const SqlError& error) {
        // Damage that SQLite reports surfaces as SqlError. The "damaged: " prefix lets the damage
        // rows match. Any other SQL failure gets "other: ", which matches no row's saying.
        if (error.IsDamage()) message = std::string("damaged: ") + error.what();
        else message = std::string("other: ") + error.what();
      }
      // If nothing was thrown, message stays empty and cannot contain a row's non-empty saying. A
      // broken file that opened without complaint therefore fails here.
      EXPECT_NE(message.find(row.saying), std::string::npos) << message;
      EXPECT_TRUE(ReadBytes(path) == before);
    }
  }
}

// A missing file and a zero-length file must both be treated as a new list: the write open gives
// each the schema, the application id, WAL journaling and foreign keys.
TEST(WatchDatabase, ANewFileGetsTheSchemaInWalModeAndOpensAgain) {
  TemporaryDirectory directory;
  for (bool startEmpty : {false, true}) {
    SCOPED_TRACE(startEmpty ? "empty file" : "no file");
    std::string path = directory.File(startEmpty ? "empty.sqlite3" : "new.sqlite3");
    if (startEmpty) WriteBytes(path, "");
    {
      // The handle lives only inside this block, so it is closed before WatchStore opens the same
      // file.
      std::unique_ptr<SqlDatabase> opened = Watch_OpenDatabase(path, WatchAccess::Write);
      SqlDatabase& database = *opened;
      EXPECT_EQ(database.QueryInteger("PRAGMA user_version"), WatchSchemaVersion);
      EXPECT_EQ(database.QueryInteger("PRAGMA application_id"), WatchApplicationId);
      EXPECT_EQ(database.QueryText("PRAGMA journal_mode"), "wal");
      // foreign_keys is a per-connection setting in SQLite. Reading 1 here shows that the open
      // turns it on for this connection.
      EXPECT_EQ(database.QueryInteger("PRAGMA foreign_keys"), 1);
    }
    // The temporary store is destroyed at the end of the statement, so the read-only store below
    // sees a committed, closed list.
    WatchStore(path, WatchAccess::Write).AddOrUpdate("YT1", {}, 1);
    WatchStore again(path, WatchAccess::Read);
    EXPECT_EQ(again.List().size(), 1u);
  }
}

// A list as the first schema left it: two parcels, one checked with two
// entries and one that failed.
void MakeVersion1List(const std::string& path) {
  // Version-1 tables written by hand with user_version 1. The first parcel has a courier, state,
  // latest entry and two entries. The second has only a failure, recorded with kind
  // 'phone-required'.
  RawSql(path,
         "PRAGMA journal_mode = WAL;"
         "CREATE TABLE parcels (id INTEGER PRIMARY KEY, number TEXT NOT NULL UNIQUE,"
         " name TEXT NOT NULL DEFAULT '', company TEXT NOT NULL DEFAULT '',"
         " phone TEXT NOT NULL DEFAULT '', detected_company TEXT NOT NULL DEFAULT '',"
         " state INTEGER, delivered INTEGER NOT NULL DEFAULT 0, added_at INTEGER NOT NULL,"
         " last_checked INTEGER, next_check INTEGER NOT NULL DEFAULT 0,"
         " failures INTEGER NOT NULL DEFAULT 0, failure_kind TEXT, failure_message TEXT,"
         " latest_time TEXT, latest_context TEXT);"
         "CREATE TABLE entries (id INTEGER PRIMARY KEY,"
         " parcel_id INTEGER NOT NULL REFERENCES parcels(id) ON DELETE CASCADE,"
         " time TEXT NOT NULL, context TEXT NOT NULL, first_seen INTEGER NOT NULL,"
         " UNIQUE (parcel_id, time, context));"
         "CREATE INDEX entries_by_parcel_and_time ON entries(parcel_id, time);"
         "PRAGMA application_id = 1348563555; PRAGMA user_version = 1;"
         "INSERT INTO parcels (number, name, detected_company, state, added_at, last_checked,"
         " next_check, latest_time, latest_context)"
         " VALUES ('YT1', '书', 'yuantong', 5, 1, 2, 1802, 't2', '派件');"
         "INSERT INTO entries (parcel_id, time, context, first_seen) VALUES (1, 't1', '揽收', 2),"
         " (1, 't2', '派件', 2);"
         "INSERT INTO parcels (number, added_at, last_checked, failures, failure_kind,"
         " failure_message) VALUES ('SF2', 1, 2, 1, 'phone-required', '验证码错误');");
}

// An older list is read as it is by the reading commands, and brought up to
// date, everything in it kept, by the first write.
TEST(WatchDatabase, AVersion1ListIsReadAsItIsAndMigratedByTheFirstWrite) {
  TemporaryDirectory directory;
  const std::string path = directory.File("watch.sqlite3");
  MakeVersion1List(path);
  // The snapshot is taken before any WatchStore touches the file, to prove that reading leaves it
  // as it was.
  const std::string before = ReadBytes(path);
  // Reads user_version through a separate read-only connection that is opened and closed on each
  // call.
  auto version = [&] {
    return SqlDatabase(path, SqlDatabase::Mode::ReadOnly).QueryInteger("PRAGMA user_version");
  };
  // Checks the values the version-1 columns held, and the defaults expected for what the newer
  // schema adds: no source, not awaiting pickup, no pickup code.
  auto expectKept = [](WatchStore& store) {
    std::vector<ParcelSummary> list = store.List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "书");
    EXPECT_EQ(list[0].company, "yuantong");
    EXPECT_EQ(list[0].state, 5);
    ASSERT_TRUE(list[0].latest);
    EXPECT_EQ(list[0].latest->context, "派件");
    EXPECT_EQ(list[0].source, "");
    EXPECT_FALSE(list[0].awaitingPickup);
    EXPECT_FALSE(list[0].pickupCode);
    ASSERT_TRUE(list[1].lastFailure);
    // The stored text 'phone-required' must come back as FailureKind::PhoneRequired.
    EXPECT_EQ(list[1].lastFailure->kind, FailureKind::PhoneRequired);
    EXPECT_EQ(store.History("YT1")->size(), 2u);
  };
  {
    WatchStore reader(path, WatchAccess::Read);
    expectKept(reader);
  }
  // Still version 1 and byte-for-byte the same after a full read: reading never migrates.
  EXPECT_EQ(version(), 1);
  EXPECT_TRUE(ReadBytes(path) == before) << "reading changed the file";

  // Opening for writing migrates immediately, as version() shows before any write call is made.
  WatchStore writer(path, WatchAccess::Write);
  EXPECT_EQ(version(), WatchSchemaVersion);
  expectKept(writer);
  // The new columns work at once: the known courier is asked, a code is kept.
  DueParcel due = writer.DueParcels(10'000, Politeness::CustomService).front();
  // The detected_company stored by version 1 is what KnownCompany returns after the migration.
  EXPECT_EQ(due.parcel.KnownCompany(), "yuantong");
  // A pickup code can be attached and listed at once, so the pickup-code column exists after the
  // migration.
  EXPECT_TRUE(writer.AttachPickupCode("YT1", "12-3-4567"));
  EXPECT_EQ(writer.List()[0].pickupCode, "12-3-4567");
}

// Opening a list for reading when there is none must create nothing: no file, no folder and no
// -wal or -shm file. An empty file must stay at 0 bytes.
TEST(WatchDatabase, ReadingAListThatIsNotThereYetCreatesNothing) {
  TemporaryDirectory directory;
  struct Row {
    const char* name;
    std::string path;
    bool emptyFile;
  };
  const Row rows[] = {
      {"no file", directory.File("watch.sqlite3"), false},
      {"no folder", directory.File("missing/watch.sqlite3"), false},
      {"an empty file", directory.File("empty.sqlite3"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.emptyFile) WriteBytes(row.path, "");
    {
      WatchStore store(row.path, WatchAccess::Read);
      EXPECT_TRUE(store.List().empty());
      EXPECT_FALSE(store.History("YT1"));
    }
    // Only a file the row made itself may exist afterwards.
    EXPECT_EQ(std::filesystem::exists(row.path), row.emptyFile);
    if (row.emptyFile) {
      EXPECT_EQ(std::filesystem::file_size(row.path), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(row.path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(row.path + "-shm"));
  }
  // The "no folder" row must not have created the missing folder.
  EXPECT_FALSE(std::filesystem::exists(directory.File("missing")));
}

TEST(WatchDatabase, AListAndItsWalAndShmFilesAreReadableByTheirUserAlone) {
  TemporaryDirectory directory;
  const auto modeOf = [](const std::string& path) {
    // Masks the status to the nine permission bits. A file that does not exist reports
    // perms::unknown, which masks to 0777 and so fails the comparison.
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  };
  // 0600: read and write for the owner only.
  const auto userOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  struct Row {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const Row rows[] = {
      {"a new list", [](const std::string&) {}},
      {"an empty file others may read",
       [](const std::string& path) {
         WriteBytes(path, "");
         // 0644 lets group and others read the file; the store is expected to narrow this.
         std::filesystem::permissions(path, std::filesystem::perms(0644));
       }},
      {"a list an earlier version made readable by others",
       [](const std::string& path) {
         MakeWatchList(path, 1);
         std::filesystem::permissions(path, std::filesystem::perms(0644));
       }},
  };
  // With a zero mask, the process umask cannot be what removes the group and other bits, so a pass
  // shows that the store sets 0600 itself. The old mask is restored after the loop.
  const mode_t umaskBefore = umask(0);  // one that takes nothing away
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = directory.File(std::string(row.name) + ".sqlite3");
    row.make(path);
    // The store stays open through the checks below. Its -wal and -shm files therefore still exist
    // when their modes are read.
    WatchStore store(path, WatchAccess::Write);
    ParcelChanges changes;
    changes.phone = "1234";
    store.AddOrUpdate("YT1", changes, 1);
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
      EXPECT_EQ(modeOf(file), userOnly) << file;
    }
  }
  umask(umaskBefore);
}

TEST(WatchDatabase, AnSqlErrorCarriesTheStatementText) {
  TemporaryDirectory directory;
  std::unique_ptr<SqlDatabase> database =
      Watch_OpenDatabase(directory.File("watch.sqlite3"), WatchAccess::Write);
  try {
    // The statement leaves out added_at. The expectations below require it to fail a NOT NULL
    // constraint.
    database->Execute("INSERT INTO parcels (number) VALUES ('no added_at')");
    FAIL() << "the insert went through";
  } catch (const SqlError& error) {
    EXPECT_EQ(error.Statement(), "INSERT INTO parcels (number) VALUES ('no added_at')");
    EXPECT_NE(std::string(error.what()).find("NOT NULL"), std::string::npos) << error.what();
    // Code() must give SQLite's extended result code, not just SQLITE_CONSTRAINT.
    EXPECT_EQ(error.Code(), SQLITE_CONSTRAINT_NOTNULL);
  }
}

TEST(WatchDatabase, ATransactionLeftWithoutCommitRollsBack) {
  TemporaryDirectory directory;
  std::unique_ptr<SqlDatabase> opened =
      Watch_OpenDatabase(directory.File("watch.sqlite3"), WatchAccess::Write);
  SqlDatabase& database = *opened;
  try {
    SqlTransaction transaction(database);
    database.Execute("INSERT INTO parcels (number, added_at) VALUES ('YT1', 1)");
    // This second YT1 breaks the UNIQUE number column and throws before Commit. Destroying the
    // transaction during unwinding must undo the first insert as well, leaving the count at 0.
    database.Execute("INSERT INTO parcels (number, added_at) VALUES ('YT1', 1)");  // UNIQUE
    transaction.Commit();
  } catch (const SqlError&) {
  }
  EXPECT_EQ(database.QueryInteger("SELECT count(*) FROM parcels"), 0);
  {
    // No exception and no Commit: leaving the scope must roll back too.
    SqlTransaction transaction(database);
    database.Execute("INSERT INTO parcels (number, added_at) VALUES ('YT2', 1)");
  }
  EXPECT_EQ(database.QueryInteger("SELECT count(*) FROM parcels"), 0);
}

}  // namespace
