#pragma once
// GmStatement: one prepared SQLite statement with bound parameters, finalized on destruction.
//
// Rules:
// - Values from outside only ever reach SQL through Bind (1-based indices, as SQLite counts).
// - Step() returns true while a row is available; done() tells a finished statement from a
//   failed one, whose message is in error().
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tools {

class GmStatement {
 public:
  GmStatement(sqlite3* db, const char* sql);
  ~GmStatement();
  GmStatement(const GmStatement&) = delete;
  GmStatement& operator=(const GmStatement&) = delete;

  bool ok() const { return _stmt != nullptr && !_failed; }
  GmStatement& Bind(int index, int64_t value);
  GmStatement& Bind(int index, const std::string& value);
  GmStatement& BindNull(int index);

  bool Step();
  bool done() const { return _done; }
  // Runs a statement that yields no rows; whether it finished.
  bool Run();
  void Reset();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  std::string error() const;

 private:
  sqlite3* _db;
  sqlite3_stmt* _stmt = nullptr;
  bool _failed = false;
  bool _done = false;
};

}  // namespace tools
