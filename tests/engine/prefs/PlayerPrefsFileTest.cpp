// g++ 12 reports a false -Wmaybe-uninitialized inside <regex> when optimizing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using sc::test::QueryText;
using sc::test::TempDir;

// Gives the permission bits without the file type. A failed stat returns 07777, which matches none
// of the modes expected below, so a missing file fails the check.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return 07777;
  return st.st_mode & 07777;
}

std::string ReadAll(const fs::path& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Files in `folder` whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0)
      out.push_back(entry.path().filename().string());
  // Directory order is unspecified. Sorting lets tests index the result: a plain name comes before
  // the same name with -shm, and that before -wal.
  std::sort(out.begin(), out.end());
  return out;
}

// The umask belongs to the whole process, so the old one is put back when the scope ends, also
// after a failed assertion.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : _old(::umask(mask)) {}
  ~UmaskScope() { ::umask(_old); }

 private:
  mode_t _old;
};

class PlayerPrefsFileTest : public ::testing::Test {
 protected:
  void TearDown() override { PlayerPrefs::Close(); }

  // A database of ours with enough rows to span many pages, closed (fully checkpointed).
  void MakeFilledStore() {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    {
      // The inner block ends the batch before Close is called. 400 values of 200 characters make
      // 80,000 bytes, about 20 pages of 4096.
      PlayerPrefs::Batch batch;
      for (int i = 0; i < 400; ++i)
        PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
    }
    PlayerPrefs::Close();
  }

  // Opens a damaged file and checks the move-aside report, the kept bytes and the empty store.
  void ExpectMovedAside(const std::string& reasonPattern) {
    // Read before Open, because Open moves the file away. The copy is later compared with the
    // moved file to show that no byte was changed.
    const std::string damaged = ReadAll(file);
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    const auto errors = log.Texts(LogType::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log.Texts());
    // The second group captures the new path, with its date and time, so the test can open that
    // file without knowing the clock.
    const std::regex expected("PlayerPrefs: " + file + " is unreadable or corrupt \\(" +
                              reasonPattern + "\\); moved it to (" + file +
                              "\\.corrupt-[0-9]{8}-[0-9]{6}) and started an empty store");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(errors[0], match, expected)) << errors[0];
    EXPECT_EQ(ReadAll(match[1].str()), damaged);
    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    EXPECT_EQ(PlayerPrefs::GetString("key1", "default"), "default");
    // A write followed by a reopen proves that the new store is a real file at the old path and
    // not one in memory.
    PlayerPrefs::SetInt("fresh", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
  }

  TempDir dir;
  const std::string file = dir.file("prefs.db");
};

TEST_F(PlayerPrefsFileTest, FilesAreOwnerOnlyWhateverTheUmask) {
  // A umask of 0 removes no bits, so the narrow modes below can only come from the store itself.
  UmaskScope open(0);
  const std::string nested = dir.file("a/b/prefs.db");
  ASSERT_TRUE(PlayerPrefs::Open(nested));
  PlayerPrefs::SetInt("k", 1);
  EXPECT_EQ(ModeOf(nested), 0600u);
  // The companion files exist only while the store is open, so they are checked before Close.
  EXPECT_EQ(ModeOf(nested + "-wal"), 0600u);
  EXPECT_EQ(ModeOf(nested + "-shm"), 0600u);
  EXPECT_EQ(ModeOf(dir.file("a")), 0700u);
  EXPECT_EQ(ModeOf(dir.file("a/b")), 0700u);
}

TEST_F(PlayerPrefsFileTest, AnExistingWideFileIsNarrowedOnOpen) {
  // An empty file counts as a new database for SQLite, so Open keeps it and only its mode has to
  // change.
  WriteAll(file, "");
  ::chmod(file.c_str(), 0666);
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(ModeOf(file), 0600u);
}

TEST_F(PlayerPrefsFileTest, CloseLeavesEverythingInTheMainFile) {
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetString("k", "v");
  EXPECT_TRUE(fs::exists(file + "-wal"));
  PlayerPrefs::Close();
  // Passes when the WAL is gone and also when it is left behind empty; either way no data remains
  // outside the main file.
  EXPECT_FALSE(fs::exists(file + "-wal") && fs::file_size(file + "-wal") > 0);
  EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = 'k'"), "v");
}

TEST_F(PlayerPrefsFileTest, GarbageFileIsMovedAsideWithItsCompanions) {
  WriteAll(file, std::string(5000, 'G') + "not a database at all");
  WriteAll(file + "-wal", "stale wal");
  ExpectMovedAside("file is not a database");
  // SQLite made a -shm beside the stale WAL; all three move together.
  const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 3u) << ::testing::PrintToString(aside);
  EXPECT_EQ(aside[1], aside[0] + "-shm");
  EXPECT_EQ(aside[2], aside[0] + "-wal");
  EXPECT_EQ(ReadAll(dir.path() / aside[2]), "stale wal");
}

TEST_F(PlayerPrefsFileTest, TruncatedDatabaseIsMovedAside) {
  MakeFilledStore();
  // Half the file keeps a valid header, so it is still recognized as a database and fails for its
  // missing pages. That is why the reason differs from the one for garbage.
  fs::resize_file(file, fs::file_size(file) / 2);
  ExpectMovedAside("database disk image is malformed");
}

TEST_F(PlayerPrefsFileTest, DatabaseWithAnotherSchemaIsMovedAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // This is a sound SQLite file, so only a look at its tables can tell that it holds no
  // preferences.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", 0, 0, 0), SQLITE_OK);
  sqlite3_close(db);
  ExpectMovedAside("not a preferences database");
}

TEST_F(PlayerPrefsFileTest, PrefsTableWithOtherColumnsIsMovedAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The table name is right but the columns are not key and value, so checking for the name alone
  // would let this file through.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(k TEXT, v TEXT)", 0, 0, 0), SQLITE_OK);
  sqlite3_close(db);
  ExpectMovedAside("unexpected prefs table");
}

// The time in the name has a resolution of one second, so two quick failures can ask for the same
// name. The different fill bytes show that the second move did not overwrite the first.
TEST_F(PlayerPrefsFileTest, SecondDamageInTheSameSecondGetsItsOwnName) {
  LogCapture log;
  WriteAll(file, std::string(4096, 'X'));
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::Close();
  WriteAll(file, std::string(4096, 'Y'));
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::Close();
  EXPECT_EQ(log.Texts(LogType::Error).size(), 2u);
  const auto aside = FilesStartingWith(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(ReadAll(dir.path() / aside[0]), ReadAll(dir.path() / aside[1]));
}

TEST_F(PlayerPrefsFileTest, UnusablePathRunsInMemory) {
  // A regular file stands where the parent folder should be, so the folder cannot be created,
  // whatever rights the test runs with.
  WriteAll(dir.file("blocker"), "a file where a folder should be");
  const std::string path = dir.file("blocker/prefs.db");
  LogCapture log;
  EXPECT_FALSE(PlayerPrefs::Open(path));
  EXPECT_EQ(
      log.Texts(LogType::Error),
      (std::vector<std::string>{
          "PlayerPrefs: cannot open " + path + " (" + dir.file("blocker") + " is not a folder)",
          "PlayerPrefs: using an in-memory store; nothing will be saved"}));
  EXPECT_FALSE(PlayerPrefs::isOpen());
  // Open returned false, yet values can still be set and read until Close.
  PlayerPrefs::SetInt("k", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
  // No per-call logging while in memory.
  EXPECT_EQ(log.lines().size(), 2u);
  PlayerPrefs::Close();
  EXPECT_EQ(ReadAll(dir.file("blocker")), "a file where a folder should be");
}

// Without Open the store works in memory and warns once; run in a child so no earlier test has
// used the process-wide store already.
TEST(PlayerPrefsUnopenedTest, WorksInMemoryAndWarnsOnce) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each failed check adds one, and the sum becomes the exit status, since a gtest failure
    // recorded in the child would not reach the parent. With six checks it stays far below the
    // limit of 255.
    int failures = 0;
    {
      LogCapture log;
      PlayerPrefs::SetInt("k", 4);
      failures += PlayerPrefs::GetInt("k") != 4;
      failures += PlayerPrefs::HasKey("k") != true;
      PlayerPrefs::DeleteKey("k");
      failures += PlayerPrefs::HasKey("k");
      failures += PlayerPrefs::isOpen();
      failures +=
          log.Texts() !=
          std::vector<std::string>{"PlayerPrefs: no store opened; values are kept in memory only"};
      failures += log.lines().at(0).type != LogType::Warning;
    }
    // _exit ends the child at once, without running the rest of the test program a second time. It
    // also skips destructors, so the block above closes the log capture first.
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
