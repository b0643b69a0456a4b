// A process killed with SIGKILL at any moment keeps every write that returned, and the file stays
// sound. The writers run in forked children, so the kill lands in a real process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using sc::test::QueryText;

constexpr int BatchKeys = 5;

std::string BatchKey(int j) {
  return "batch" + std::to_string(j);
}

// The counter, then a run of filler whose length depends on it (so a torn value shows).
std::string TextFor(int32_t i) {
  return std::to_string(i) + ":" + std::string(size_t(i % 300), 'x');
}

// Child side: writes ever larger counters, acknowledging each committed one through `ackFd`.
// Every third step writes the counter and the batch keys in one nested Batch.
[[noreturn]] void WriteUntilKilled(const std::string& path, int ackFd) {
  if (!PlayerPrefs::Open(path))
    _exit(3);
  for (int32_t i = PlayerPrefs::GetInt("counter") + 1;; ++i) {
    if (i % 3 == 0) {
      PlayerPrefs::Batch outer;
      for (int j = 0; j < BatchKeys; ++j) {
        PlayerPrefs::Batch inner;
        PlayerPrefs::SetInt(BatchKey(j), i);
      }
      PlayerPrefs::SetInt("counter", i);
    } else {
      PlayerPrefs::SetString("text", TextFor(i));
      PlayerPrefs::SetInt("counter", i);
    }
    if (write(ackFd, &i, sizeof i) != sizeof i)
      _exit(4);
  }
}

class PlayerPrefsCrashTest : public ::testing::Test {
 protected:
  void TearDown() override { PlayerPrefs::Close(); }

  sc::test::TempDir dir;
  const std::string file = dir.file("prefs.db");
};

TEST_F(PlayerPrefsCrashTest, ValueSetRightBeforeSigkillIsThere) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!PlayerPrefs::Open(file))
      _exit(3);
    PlayerPrefs::SetLong("coins", 123456789012);
    PlayerPrefs::SetString("name", "lifter");
    raise(SIGKILL);
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  LogCapture log;
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(PlayerPrefs::GetLong("coins"), 123456789012);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "lifter");
  EXPECT_TRUE(log.Texts(LogType::Error).empty());
}

TEST_F(PlayerPrefsCrashTest, KillsInTheMiddleOfWritesNeverTearTheFile) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to a few thousand writes per child, so some kills land during a worker checkpoint.
  std::uniform_int_distribution<int> writes(1, 2500);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(file, fds[1]);
    }
    close(fds[1]);
    const int wanted = writes(random);
    int32_t acknowledged = -1;
    for (int n = 0; n < wanted; ++n)
      ASSERT_EQ(read(fds[0], &acknowledged, sizeof acknowledged), ssize_t(sizeof acknowledged));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself: " << status;

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(log.Texts(LogType::Error).empty()) << ::testing::PrintToString(log.Texts());
    const int32_t counter = PlayerPrefs::GetInt("counter", -1);
    EXPECT_GE(counter, acknowledged);
    // A batch is all or nothing: its keys carry one counter, the last multiple of 3 committed.
    const int32_t batch = PlayerPrefs::GetInt(BatchKey(0), -1);
    if (counter >= 3) {
      EXPECT_EQ(batch, counter / 3 * 3);
    }
    for (int j = 1; j < BatchKeys; ++j)
      EXPECT_EQ(PlayerPrefs::GetInt(BatchKey(j), -1), batch);
    // "text" is written just before the counter of the same step: it belongs to the last plain
    // step committed, or to the next one when the kill fell between the two writes.
    if (counter >= 2) {
      const std::string text = PlayerPrefs::GetString("text");
      const int32_t owner = std::atoi(text.c_str());
      EXPECT_EQ(text, TextFor(owner));
      EXPECT_GE(owner, counter - 2);
      EXPECT_LE(owner, counter + 2);
    }
    PlayerPrefs::Close();
    ASSERT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
  }
}

}  // namespace
