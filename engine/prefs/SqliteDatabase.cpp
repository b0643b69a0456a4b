/*
 * Wraps one SQLite connection: Open yields an owning object or an error code with its text, and
 * the destructor closes the connection.
 */
#include "engine/prefs/SqliteDatabase.h"

#include <sqlite3.h>

namespace engine {

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::string& path, int flags,
                                                     OpenError& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    error.code = rc;
    // SQLite usually hands out a connection even when opening fails, so the text is copied from it
    // before it is closed.
    error.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase() {
  sqlite3_close_v2(_db);
}

bool SqliteDatabase::Exec(const char* sql) {
  return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteDatabase::errorCode() const {
  return sqlite3_extended_errcode(_db);
}

std::string SqliteDatabase::errorMessage() const {
  return sqlite3_errmsg(_db);
}

}  // namespace engine
