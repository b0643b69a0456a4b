/*
 * Wraps a prepared statement that is bound, stepped, read by column and reset for the next use. A
 * failed prepare leaves a null handle, which ok() reports and which callers check before use.
 */
#include "engine/prefs/SqliteStatement.h"

#include <sqlite3.h>

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  if (sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &_stmt,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(_stmt);
    _stmt = nullptr;
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(_stmt);
}

void SqliteStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(_stmt, index, value);
}

void SqliteStatement::Bind(int index, double value) {
  sqlite3_bind_double(_stmt, index, value);
}

void SqliteStatement::Bind(int index, std::string_view value) {
  // A null pointer would bind SQL NULL instead of an empty text.
  const char* data = value.data() ? value.data() : "";
  sqlite3_bind_text64(_stmt, index, data, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::Step() {
  return sqlite3_step(_stmt);
}

void SqliteStatement::Reset() {
  sqlite3_reset(_stmt);
  // sqlite3_reset alone keeps the old bindings, which could leak into the next use of a cached
  // statement.
  sqlite3_clear_bindings(_stmt);
}

bool SqliteStatement::ColumnIsNull(int index) const {
  return sqlite3_column_type(_stmt, index) == SQLITE_NULL;
}

int64_t SqliteStatement::ColumnInt64(int index) const {
  return sqlite3_column_int64(_stmt, index);
}

double SqliteStatement::ColumnDouble(int index) const {
  return sqlite3_column_double(_stmt, index);
}

std::string SqliteStatement::ColumnText(int index) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, index));
  // The size is asked for after the text, so it counts the UTF-8 bytes just produced. Using it
  // keeps embedded zero bytes that a C string would cut off.
  const int bytes = sqlite3_column_bytes(_stmt, index);
  return text ? std::string(text, size_t(bytes)) : std::string();
}

}  // namespace engine
