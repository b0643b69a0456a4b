#pragma once
// PrefsFixture: a store opened in a fresh folder (the file one level down, so the folder is made).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace sc::test {

class PrefsFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::PlayerPrefs::Open(file)); }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  void Reopen() {
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(file));
  }

  TempDir dir;
  const std::string file = dir.file("data/prefs.db");
};

// Runs one query on its own connection and returns the first column of the first row.
inline std::string QueryText(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string result = "<error>";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The store's checkpoint worker may hold the WAL for a moment: wait rather than read "busy".
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      else if (rc == SQLITE_DONE)
        result = "<none>";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace sc::test
