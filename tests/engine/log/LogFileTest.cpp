#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/log/LogCapture.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(sc::test::ReadFile(file));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Seconds since 1970 of a line's "YYYY-MM-DDTHH:MM:SS.mmmZ " start; nothing when it has none.
std::optional<std::time_t> StampOf(const std::string& line) {
  std::tm utc{};
  int milliseconds = 0;
  char zone = 0, blank = 0;
  if (line.size() < 25 ||
      std::sscanf(line.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c%c", &utc.tm_year, &utc.tm_mon,
                  &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &milliseconds, &zone,
                  &blank) != 9 ||
      zone != 'Z' || blank != ' ' || line[23] != 'Z')
    return std::nullopt;
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  return ::timegm(&utc);
}

std::time_t Now() {
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

class LogFileTest : public ::testing::Test {
 protected:
  ~LogFileTest() override { Debug::CloseLogFile(); }

  std::string path() const { return dir.file("game.log"); }

  sc::test::TempDir dir;
  LogCapture quiet;  // keeps the lines off the test's stderr
};

TEST_F(LogFileTest, EachLineStartsWithTheUtcTimeItWasWritten) {
  ASSERT_EQ(Debug::OpenLogFile(path()), std::nullopt);
  const std::time_t before = Now();
  Debug::Log("first");
  Debug::LogError("second");
  const std::time_t after = Now();
  Debug::CloseLogFile();
  const std::vector<std::string> lines = LinesOf(path());
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    const std::optional<std::time_t> stamp = StampOf(line);
    ASSERT_TRUE(stamp.has_value()) << line;
    EXPECT_GE(*stamp, before) << line;
    EXPECT_LE(*stamp, after) << line;
  }
  EXPECT_EQ(lines[0].substr(25), "[info] first");
  EXPECT_EQ(lines[1].substr(25), "[error] second");
}

// At its limit the file moves to ".1", replacing the one before: two files at most, the newer
// lines in the current one.
TEST_F(LogFileTest, AFullFileIsRotatedKeepingOneOlderFile) {
  constexpr size_t Limit = 1000;
  ASSERT_EQ(Debug::OpenLogFile(path(), Limit), std::nullopt);
  const std::string text(70, 'x');  // about 100 bytes a line with the time and tag
  for (int line = 0; line < 35; ++line)
    Debug::Log(text + std::to_string(line));
  Debug::CloseLogFile();
  EXPECT_LT(fs::file_size(path()), Limit);
  EXPECT_LT(fs::file_size(path() + ".1"), Limit + 200);
  EXPECT_FALSE(fs::exists(path() + ".2"));
  const std::vector<std::string> current = LinesOf(path());
  const std::vector<std::string> older = LinesOf(path() + ".1");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  EXPECT_TRUE(current.back().ends_with(text + "34")) << current.back();
  // The older file ends just before the current one begins: nothing in between was lost.
  const int firstCurrent = std::stoi(current.front().substr(current.front().rfind('x') + 1));
  EXPECT_TRUE(older.back().ends_with(text + std::to_string(firstCurrent - 1))) << older.back();
  EXPECT_EQ(sc::test::ReadFile(path() + ".1").find(text + "0\n"), std::string::npos)
      << "the lines from before the last rotation are gone";
}

TEST_F(LogFileTest, AFileAlreadyAtItsLimitIsRotatedWhenOpened) {
  {
    ASSERT_EQ(Debug::OpenLogFile(path(), 1u << 20), std::nullopt);
    Debug::Log(std::string(300, 'o'));
    Debug::CloseLogFile();
  }
  ASSERT_EQ(Debug::OpenLogFile(path(), 200), std::nullopt);
  Debug::Log("new");
  Debug::CloseLogFile();
  EXPECT_NE(sc::test::ReadFile(path() + ".1").find(std::string(300, 'o')), std::string::npos);
  const std::vector<std::string> current = LinesOf(path());
  ASSERT_EQ(current.size(), 1u);
  EXPECT_TRUE(current[0].ends_with("[info] new"));
}

// The caller words the problem for the user; the log itself says nothing.
TEST_F(LogFileTest, AFileThatCannotBeOpenedGivesTheReasonAndLogsNothing) {
  EXPECT_EQ(Debug::OpenLogFile(dir.file("missing-folder/game.log")), "No such file or directory");
  fs::create_directory(path());
  EXPECT_EQ(Debug::OpenLogFile(path()), "Is a directory");
  EXPECT_TRUE(quiet.lines().empty());
}

}  // namespace
}  // namespace engine
