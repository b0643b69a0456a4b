#pragma once
// GmStatement: one prepared SQLite statement with bound parameters, finalized on destruction.
// (The service stands alone, so it keeps its own rather than the engine's SqliteStatement.)
//
// Rules:
// - Values from outside only ever reach SQL through Bind (1-based indices, as SQLite counts).
// - Step() returns true while a row is available; Run() tells a finished statement from a
//   failed one.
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

  bool Step();
  // Runs a statement that yields no rows; whether it finished.
  bool Run();
  void Reset();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  bool IsText(int column) const;

 private:
  sqlite3_stmt* _stmt = nullptr;
  bool _failed = false;
  bool _done = false;
};

}  // namespace tools
