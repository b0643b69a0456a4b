// A full or read-only disk, with the kernel's own ENOSPC and EROFS on a small tmpfs: the store is
// never moved aside, says once that progress cannot be saved, answers what was written, and
// writes it to the file when the disk takes it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using sc::test::QueryText;

class PlayerPrefsFullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.mounted())
      GTEST_SKIP() << disk.problem();
  }
  void TearDown() override { PlayerPrefs::Close(); }

  // A player at level 6 with 660 coins, the store closed.
  void MakePlayer() {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    {
      PlayerPrefs::Batch batch;
      PlayerPrefs::SetInt("PlayerLevel", 6);
      PlayerPrefs::SetInt("CurrencyAmount", 660);
      PlayerPrefs::SetString("Name", "Kim");
    }
    PlayerPrefs::Close();
  }

  std::vector<std::string> MovedAside() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(disk.path()))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
        found.push_back(entry.path().filename().string());
    return found;
  }

  // The one error a failing disk gives, whatever SQLite's words for it.
  std::string CannotSaveLine(const LogCapture& log) const {
    const auto errors = log.Texts(LogType::Error);
    EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(log.Texts());
    const std::string start = "PlayerPrefs: progress cannot be saved to " + file + " (";
    const std::string end = "); the game goes on and saves when it can";
    if (errors.empty())
      return "";
    EXPECT_TRUE(errors[0].starts_with(start) && errors[0].ends_with(end)) << errors[0];
    return errors[0];
  }

  void ExpectStored(const char* key, const std::string& value) const {
    EXPECT_EQ(
        QueryText(file, ("SELECT value FROM prefs WHERE key = '" + std::string(key) + "'").c_str()),
        value)
        << key;
  }

  sc::test::SmallDisk disk;
  const std::string file = disk.file("prefs.db");
};

TEST_F(PlayerPrefsFullDiskTest, AFullDiskAtStartKeepsTheStoreAndItsValues) {
  MakePlayer();
  disk.Fill();
  LogCapture log;
  ASSERT_TRUE(PlayerPrefs::Open(file));
  CannotSaveLine(log);
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_TRUE(PlayerPrefs::isHoldingBack());
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel"), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount"), 660);

  PlayerPrefs::SetInt("PlayerLevel", 7);
  PlayerPrefs::DeleteKey("Name");
  { PlayerPrefs::Batch stillFull; }
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel"), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u) << "said once";

  disk.Free();
  PlayerPrefs::Save();
  EXPECT_FALSE(PlayerPrefs::isHoldingBack());
  EXPECT_TRUE(log.Contains("PlayerPrefs: saving to " + file + " again"));
  PlayerPrefs::SetInt("CurrencyAmount", 700);
  PlayerPrefs::Close();
  ExpectStored("PlayerLevel", "7");
  ExpectStored("CurrencyAmount", "700");
  ExpectStored("Name", "<none>");
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

TEST_F(PlayerPrefsFullDiskTest, ADiskThatFillsWhilePlayingHoldsTheWritesUntilThereIsRoom) {
  MakePlayer();
  ASSERT_TRUE(PlayerPrefs::Open(file));
  disk.Fill();
  LogCapture log;
  PlayerPrefs::SetString("Big", std::string(100000, 'b'));  // more than the disk has left
  CannotSaveLine(log);
  EXPECT_TRUE(PlayerPrefs::isHoldingBack());
  EXPECT_EQ(PlayerPrefs::GetString("Big").size(), 100000u);
  PlayerPrefs::SetInt("PlayerLevel", 8);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel"), 8);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount"), 660) << "the rest of the file is still there";
  EXPECT_TRUE(MovedAside().empty());
  ExpectStored("PlayerLevel", "6");

  disk.Free();
  { PlayerPrefs::Batch nextSave; }
  EXPECT_FALSE(PlayerPrefs::isHoldingBack());
  ExpectStored("PlayerLevel", "8");
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(PlayerPrefs::GetString("Big").size(), 100000u);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount"), 660);
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

TEST_F(PlayerPrefsFullDiskTest, ABatchWhoseCommitFailsIsKeptWhole) {
  MakePlayer();
  ASSERT_TRUE(PlayerPrefs::Open(file));
  disk.Fill();
  LogCapture log;
  {
    PlayerPrefs::Batch levelEnd;
    PlayerPrefs::SetInt("PlayerLevel", 7);
    PlayerPrefs::SetInt("CurrencyAmount", 800);
    PlayerPrefs::SetString("Padding", std::string(100000, 'p'));
  }
  CannotSaveLine(log);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount"), 800);
  // None of it reached the file: never a part of a batch.
  ExpectStored("PlayerLevel", "6");
  ExpectStored("CurrencyAmount", "660");

  disk.Free();
  PlayerPrefs::Save();
  ExpectStored("PlayerLevel", "7");
  ExpectStored("CurrencyAmount", "800");
}

TEST_F(PlayerPrefsFullDiskTest, ClosingSavesWhatTheDiskHeldBackWhenThereIsRoomAgain) {
  MakePlayer();
  ASSERT_TRUE(PlayerPrefs::Open(file));
  disk.Fill();
  LogCapture log;
  PlayerPrefs::SetString("Big", std::string(100000, 'b'));
  PlayerPrefs::SetInt("PlayerLevel", 9);
  disk.Free();
  PlayerPrefs::Close();
  ExpectStored("PlayerLevel", "9");
}

TEST_F(PlayerPrefsFullDiskTest, AReadOnlyDiskIsReadAndSavedOnceWritable) {
  MakePlayer();
  ASSERT_TRUE(disk.SetReadOnly(true));
  LogCapture log;
  ASSERT_TRUE(PlayerPrefs::Open(file));
  const std::string line = CannotSaveLine(log);
  EXPECT_NE(line.find("Read-only file system"), std::string::npos) << line;
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel"), 6);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Kim");
  PlayerPrefs::SetInt("PlayerLevel", 7);
  PlayerPrefs::Save();
  EXPECT_TRUE(PlayerPrefs::isHoldingBack());
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel"), 7);

  ASSERT_TRUE(disk.SetReadOnly(false));
  PlayerPrefs::Save();
  EXPECT_FALSE(PlayerPrefs::isHoldingBack());
  PlayerPrefs::Close();
  ExpectStored("PlayerLevel", "7");
  EXPECT_TRUE(MovedAside().empty());
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

TEST_F(PlayerPrefsFullDiskTest, ANewStoreOnAReadOnlyDiskStartsEmptyAndIsWrittenLater) {
  ASSERT_TRUE(disk.SetReadOnly(true));
  LogCapture log;
  ASSERT_TRUE(PlayerPrefs::Open(file));
  CannotSaveLine(log);
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerLevel"));
  PlayerPrefs::SetInt("PlayerLevel", 1);
  ASSERT_TRUE(disk.SetReadOnly(false));
  PlayerPrefs::Save();
  EXPECT_FALSE(PlayerPrefs::isHoldingBack());
  PlayerPrefs::Close();
  ExpectStored("PlayerLevel", "1");
}

}  // namespace
