#pragma once
// SqliteStatement: a prepared statement, finalized with the object and reused through Reset.
//
// Rules:
// - Values are always bound as parameters (1-based indexes), never spliced into the SQL.
// - Text bound with Bind(std::string_view) is copied by SQLite, so the view may die after.
// - Column values stay valid until the next Step or Reset.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return _stmt != nullptr; }
  void Bind(int index, int64_t value);
  void Bind(int index, double value);
  void Bind(int index, std::string_view value);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Ready for the next use: clears the bindings too.
  void Reset();

  bool ColumnIsNull(int index) const;
  int64_t ColumnInt64(int index) const;
  double ColumnDouble(int index) const;
  std::string ColumnText(int index) const;

 private:
  sqlite3_stmt* _stmt = nullptr;
};

// Resets the statement when the scope ends, so a cached statement never holds a read open.
class StatementScope {
 public:
  explicit StatementScope(SqliteStatement& statement) : _statement(statement) {}
  ~StatementScope() { _statement.Reset(); }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  SqliteStatement& _statement;
};

}  // namespace engine
