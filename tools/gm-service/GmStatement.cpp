/*
 * Wraps the prepare, bind, step and read cycle of one SQLite statement. The first error is latched
 * in _failed, which turns later Bind and Step calls into no-ops, so a chain of calls needs just
 * one check at the end.
 */
#include "tools/gm-service/GmStatement.h"

#include <sqlite3.h>

namespace tools {

GmStatement::GmStatement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
    _failed = true;
    sqlite3_finalize(_stmt);
    _stmt = nullptr;
  }
}

GmStatement::~GmStatement() {
  sqlite3_finalize(_stmt);
}

GmStatement& GmStatement::Bind(int index, int64_t value) {
  if (ok() && sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK)
    _failed = true;
  return *this;
}

GmStatement& GmStatement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may be a temporary.
  if (ok() && sqlite3_bind_text(_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT) !=
                  SQLITE_OK)
    _failed = true;
  return *this;
}

bool GmStatement::Step() {
  // Without the _done check, another sqlite3_step after the end would run the statement again.
  if (!ok() || _done)
    return false;
  const int rc = sqlite3_step(_stmt);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    _done = true;
  else
    _failed = true;
  return false;
}

bool GmStatement::Run() {
  while (Step()) {
  }
  return _done;
}

void GmStatement::Reset() {
  if (_stmt == nullptr)
    return;
  // Bindings are cleared too, so parameters not bound again are NULL on the next run.
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
  _done = false;
  _failed = false;
}

int64_t GmStatement::Int(int column) const {
  return sqlite3_column_int64(_stmt, column);
}

std::string GmStatement::Text(int column) const {
  // Fetched before the byte count, which then measures the UTF-8 form; NULL gives an empty string.
  const auto* text = sqlite3_column_text(_stmt, column);
  if (text == nullptr)
    return {};
  return std::string(reinterpret_cast<const char*>(text),
                     size_t(sqlite3_column_bytes(_stmt, column)));
}

bool GmStatement::IsNull(int column) const {
  return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

bool GmStatement::IsText(int column) const {
  return sqlite3_column_type(_stmt, column) == SQLITE_TEXT;
}

}  // namespace tools
