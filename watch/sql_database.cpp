/*
 * Wraps SQLite's C API so that every failing result code becomes a SqlError. SqlDatabase opens a
 * connection with extended result codes, and its Check is the single place where codes turn into
 * exceptions; SqlStatement routes its own results through it. Statements are prepared, bound,
 * stepped and reset. Cached keeps one prepared statement per SQL text in the connection's map and
 * lends it out through SqlStatementUse after a Reset. SqlTransaction begins IMMEDIATE and rolls
 * back in its destructor unless Commit succeeded.
 */
#include "watch/sql_database.h"

#include <sqlite3.h>

SqlError::SqlError(const std::string& message, std::string statement, int code)
    : std::runtime_error(message), statement_(std::move(statement)), code_(code) {}

bool SqlError::IsDamage() const {
  // Extended codes keep the primary code in the low byte, so a variant such as
  // SQLITE_CORRUPT_INDEX masks down to SQLITE_CORRUPT.
  int primary = code_ & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqlStatement::SqlStatement(SqlDatabase& database, std::string_view sql)
    : database_(database), sql_(sql) {
  const char* tail = nullptr;
  // Prepares from the member copy sql_, so the text SQLite parses outlives the caller's view; a
  // failing prepare throws from this constructor with the SQL attached.
  int result = sqlite3_prepare_v3(database.Handle(), sql_.data(), static_cast<int>(sql_.size()),
                                  SQLITE_PREPARE_PERSISTENT, &statement_, &tail);
  database.Check(result, sql_);
}

SqlStatement::~SqlStatement() { sqlite3_finalize(statement_); }

void SqlStatement::Check(int result) const { database_.Check(result, sql_); }

SqlStatement& SqlStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's string_view may
  // end right after it.
  Check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8));
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, int64_t value) {
  Check(sqlite3_bind_int64(statement_, index, value));
  return *this;
}

SqlStatement& SqlStatement::BindNull(int index) {
  Check(sqlite3_bind_null(statement_, index));
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, const std::optional<int64_t>& value) {
  // An empty optional binds NULL, so a nullopt column value is stored as SQL NULL rather than 0.
  return value ? Bind(index, *value) : BindNull(index);
}

bool SqlStatement::Step() {
  int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // sqlite3_step's own code is the extended one; the statement must be reset
  // before it can run again, so reset it here and report the step's code.
  sqlite3_reset(statement_);
  // Check throws for any code other than OK, ROW or DONE, so the false below is reached only if it
  // somehow returns.
  Check(result);
  return false;
}

void SqlStatement::Run() {
  // Rows are stepped past and dropped; any error throws out of Step.
  while (Step()) {
  }
}

void SqlStatement::Reset() {
  // sqlite3_reset repeats the last step's error, which Step() has reported already.
  sqlite3_reset(statement_);
  // Clearing bindings means a parameter left unbound on the next use reads as NULL instead of the
  // previous use's value.
  sqlite3_clear_bindings(statement_);
}

bool SqlStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int64_t SqlStatement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::optional<int64_t> SqlStatement::OptionalInteger(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Integer(column);
}

std::string SqlStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  // A NULL column gives a null pointer and reads as the empty string; the byte count is taken
  // after the text call, so it measures that UTF-8 text.
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

SqlDatabase::SqlDatabase(const std::string& path, Mode mode) {
  // NOMUTEX leaves the connection unserialized, so one thread at a time may use it; EXRESCODE
  // makes results extended codes, which IsDamage masks and Check compares with
  // sqlite3_extended_errcode.
  int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  switch (mode) {
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  int result = sqlite3_open_v2(path.c_str(), &database_, flags, nullptr);
  if (result != SQLITE_OK) {
    // A failed open may still return a handle that carries the message; without one, only the
    // code's generic text exists. The handle is closed either way.
    std::string message = database_ ? sqlite3_errmsg(database_) : sqlite3_errstr(result);
    sqlite3_close_v2(database_);
    database_ = nullptr;
    throw SqlError(message + " (" + path + ")", "open", result);
  }
}

SqlDatabase::~SqlDatabase() {
  // Statements first: a connection with live statements would stay open.
  cached_.clear();
  sqlite3_close_v2(database_);
}

void SqlDatabase::Check(int result, std::string_view statement) const {
  // ROW and DONE count as success, so Step's results can pass through here.
  if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) return;
  const char* message = sqlite3_errmsg(database_);
  // The connection's message belongs to its last failed call; when another
  // code is reported (a bind), the generic text of that code says more.
  if (sqlite3_extended_errcode(database_) != result) message = sqlite3_errstr(result);
  throw SqlError(message, std::string(statement), result);
}

void SqlDatabase::Execute(std::string_view sql) {
  std::string text(sql);
  char* message = nullptr;
  int result = sqlite3_exec(database_, text.c_str(), nullptr, nullptr, &message);
  if (result != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errstr(result);
    sqlite3_free(message);
    throw SqlError(reason, std::move(text), result);
  }
}

int64_t SqlDatabase::QueryInteger(std::string_view sql) {
  SqlStatement statement(*this, sql);
  // A statement that returns no row reads as 0.
  return statement.Step() ? statement.Integer(0) : 0;
}

std::string SqlDatabase::QueryText(std::string_view sql) {
  SqlStatement statement(*this, sql);
  return statement.Step() ? statement.Text(0) : std::string();
}

SqlStatementUse SqlDatabase::Cached(std::string_view sql) {
  // Keyed by the exact SQL text, so two spellings of one query are prepared and kept separately.
  auto found = cached_.find(std::string(sql));
  if (found == cached_.end()) {
    found = cached_.emplace(std::string(sql), std::make_unique<SqlStatement>(*this, sql)).first;
  }
  found->second->Reset();
  return SqlStatementUse(*found->second);
}

int64_t SqlDatabase::Changes() const { return sqlite3_changes64(database_); }

void SqlDatabase::SetBusyTimeout(int milliseconds) {
  Check(sqlite3_busy_timeout(database_, milliseconds), "busy time-out");
}

SqlTransaction::SqlTransaction(SqlDatabase& database) : database_(database) {
  // If BEGIN fails, Execute throws from the constructor, so no destructor runs and no rollback is
  // tried.
  database_.Execute("BEGIN IMMEDIATE");
}

SqlTransaction::~SqlTransaction() {
  // A COMMIT that throws leaves open_ true, so the destructor then rolls back whatever is still
  // open.
  if (!open_) return;
  // A failed statement may have ended the transaction already; then there is
  // nothing left to roll back and no error worth reporting from a destructor.
  if (!sqlite3_get_autocommit(database_.Handle())) {
    sqlite3_exec(database_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SqlTransaction::Commit() {
  database_.Execute("COMMIT");
  open_ = false;
}
