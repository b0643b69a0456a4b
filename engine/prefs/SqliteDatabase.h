#pragma once
// SqliteDatabase: one SQLite connection, closed with the object.
//
// Rules:
// - Open never throws; a null result comes with the SQLite error code and text.
// - Statements made on a connection must be destroyed before it (declare them after it).
// - One thread uses a connection at a time.
#include <memory>
#include <string>

struct sqlite3;

namespace engine {

class SqliteDatabase {
 public:
  struct OpenError {
    int code = 0;
    std::string message;
  };

  // `flags` are sqlite3_open_v2 flags.
  static std::unique_ptr<SqliteDatabase> Open(const std::string& path, int flags, OpenError& error);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  sqlite3* handle() const { return _db; }
  // Runs one or more statements that return no rows needed by the caller.
  [[nodiscard]] bool Exec(const char* sql);
  int errorCode() const;
  std::string errorMessage() const;

 private:
  explicit SqliteDatabase(sqlite3* db) : _db(db) {}
  sqlite3* _db = nullptr;
};

}  // namespace engine
