/*
 * Checks when the write-ahead log (WAL) is copied back into the database: after Save or Flush, or
 * once it has grown long, and on a worker, not the calling thread. Because that work is
 * asynchronous, each test calls WaitForCheckpoints before it reads the counters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

class PlayerPrefsCheckpointTest : public sc::test::PrefsFixture {
 protected:
  void WriteSingly(int count, int first = 0) {
    // Only 50 keys are reused, so the WAL grows through repeated writes while the table stays
    // small.
    for (int i = first; i < first + count; ++i)
      PlayerPrefs::SetInt("key" + std::to_string(i % 50), i);
  }
  uintmax_t walBytes() const { return fs::file_size(file + "-wal"); }
};

TEST_F(PlayerPrefsCheckpointTest, WritesAloneNeverCheckpoint) {
  WriteSingly(200);
  PlayerPrefs::WaitForCheckpoints();
  EXPECT_EQ(PlayerPrefs::checkpointCount(), 0);
  EXPECT_EQ(PlayerPrefs::checkpointedFrames(), 0);
}

TEST_F(PlayerPrefsCheckpointTest, SaveCheckpointsOnTheWorker) {
  WriteSingly(200);
  PlayerPrefs::Save();
  PlayerPrefs::WaitForCheckpoints();
  EXPECT_EQ(PlayerPrefs::checkpointCount(), 1);
  EXPECT_GE(PlayerPrefs::checkpointedFrames(), 200);
  EXPECT_EQ(PlayerPrefs::callerThreadCheckpointCount(), 0);
  PlayerPrefs::Flush();
  PlayerPrefs::WaitForCheckpoints();
  EXPECT_EQ(PlayerPrefs::checkpointCount(), 2);
}

TEST_F(PlayerPrefsCheckpointTest, LongWalIsCheckpointedWithoutBeingAsked) {
  // Each autocommitted write appends at least one page to the WAL.
  WriteSingly(engine::PrefsStore::AutoCheckpointPages + 100);
  PlayerPrefs::WaitForCheckpoints();
  EXPECT_GE(PlayerPrefs::checkpointCount(), 1);
  EXPECT_GE(PlayerPrefs::checkpointedFrames(), engine::PrefsStore::AutoCheckpointPages);
  EXPECT_EQ(PlayerPrefs::callerThreadCheckpointCount(), 0);
}

TEST_F(PlayerPrefsCheckpointTest, WalStaysBoundedAcrossManyWrites) {
  const int rounds = 6;
  const int perRound = engine::PrefsStore::AutoCheckpointPages + 100;
  for (int r = 0; r < rounds; ++r) {
    WriteSingly(perRound, r * perRound);
    PlayerPrefs::WaitForCheckpoints();
  }
  // Without checkpoints the WAL would hold every frame: more than rounds * perRound pages.
  const uintmax_t pageFrame = 4096 + 24;
  // A WAL frame is one page plus a 24-byte header. The limit is three rounds' worth, half of what
  // the six rounds write.
  EXPECT_LT(walBytes(), uintmax_t(3 * perRound) * pageFrame);
  // key0 holds the last index divisible by 50; if the last index were 119, that would be 119 / 50
  // * 50 = 100.
  EXPECT_EQ(PlayerPrefs::GetInt("key0"), (rounds * perRound - 1) / 50 * 50);
  EXPECT_EQ(PlayerPrefs::callerThreadCheckpointCount(), 0);
}

}  // namespace
