#pragma once
// Small owner types over SQLite's C API: the connection, a prepared
// statement, a transaction. Every SQLite result code that is not a success
// becomes one SqlError carrying the statement's text, so no caller can
// ignore one.
//
// Texts are bound and read as they are (the watch store keeps UTF-8 in the
// file and converts at its own boundary).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class SqlError : public std::runtime_error {
 public:
  // `code` is SQLite's extended result code.
  SqlError(const std::string& message, std::string statement, int code);
  const std::string& Statement() const { return statement_; }
  int Code() const { return code_; }
  // SQLITE_CORRUPT or SQLITE_NOTADB: the file is not a sound database.
  bool IsDamage() const;

 private:
  std::string statement_;
  int code_;
};

class SqlDatabase;

// A prepared statement. Bind parameters are 1-based, columns 0-based, as in
// SQLite. Step() runs to the next row; Reset() makes it ready to run again
// with new bindings (the cached statements of SqlDatabase come reset).
class SqlStatement {
 public:
  SqlStatement(SqlDatabase& database, std::string_view sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  SqlStatement& Bind(int index, std::string_view text);
  SqlStatement& Bind(int index, int64_t value);
  SqlStatement& BindNull(int index);
  SqlStatement& Bind(int index, const std::optional<int64_t>& value);

  // True when a row is ready, false when the statement is done.
  bool Step();
  // Runs a statement that returns no rows (or whose rows do not matter).
  void Run();
  void Reset();

  bool IsNull(int column) const;
  int64_t Integer(int column) const;
  std::optional<int64_t> OptionalInteger(int column) const;
  std::string Text(int column) const;  // NULL reads as the empty text

  const std::string& Sql() const { return sql_; }

 private:
  void Check(int result) const;

  SqlDatabase& database_;
  sqlite3_stmt* statement_ = nullptr;
  std::string sql_;
};

// A cached statement lent out for one use: it comes reset with its bindings
// cleared and is reset again when the use ends, so a statement stopped after
// its first row does not keep a read transaction open behind the caller.
class SqlStatementUse {
 public:
  explicit SqlStatementUse(SqlStatement& statement) : statement_(&statement) {}
  ~SqlStatementUse() {
    if (statement_) statement_->Reset();
  }
  SqlStatementUse(SqlStatementUse&& other) noexcept : statement_(other.statement_) {
    other.statement_ = nullptr;
  }
  SqlStatementUse(const SqlStatementUse&) = delete;
  SqlStatementUse& operator=(const SqlStatementUse&) = delete;
  SqlStatementUse& operator=(SqlStatementUse&&) = delete;

  SqlStatement* operator->() const { return statement_; }
  SqlStatement& operator*() const { return *statement_; }

 private:
  SqlStatement* statement_;
};

class SqlDatabase {
 public:
  enum class Mode { ReadOnly, ReadWrite, ReadWriteCreate };

  SqlDatabase(const std::string& path, Mode mode);
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  // Runs one or more statements that return no rows.
  void Execute(std::string_view sql);
  // The first column of the first row of a statement (a pragma, a count).
  int64_t QueryInteger(std::string_view sql);
  std::string QueryText(std::string_view sql);

  // A statement prepared once per connection and lent out for one use.
  SqlStatementUse Cached(std::string_view sql);

  // Rows the last INSERT, UPDATE or DELETE changed.
  int64_t Changes() const;
  void SetBusyTimeout(int milliseconds);

  sqlite3* Handle() const { return database_; }
  // Throws SqlError for any result other than SQLITE_OK, SQLITE_ROW and
  // SQLITE_DONE.
  void Check(int result, std::string_view statement) const;

 private:
  sqlite3* database_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<SqlStatement>> cached_;
};

// A write transaction, begun IMMEDIATE so it takes the write lock at once
// (waiting up to the busy time-out) instead of failing when it first writes.
// It ends with Commit(); a transaction left without one (an early return, an
// exception) rolls back in the destructor.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlDatabase& database);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;

  void Commit();

 private:
  SqlDatabase& database_;
  bool open_ = true;
};
