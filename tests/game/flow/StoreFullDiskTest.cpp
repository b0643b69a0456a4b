// The stat store on a disk that fills up (a small tmpfs): the stats a refused save wrote stay
// dirty and the next save that finds room writes them.
#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/PlayerData.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SmallDisk.h"

namespace game {
namespace {

class StoreFullDiskTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    if (!disk.mounted())
      GTEST_SKIP() << disk.problem();
    ASSERT_TRUE(engine::PlayerPrefs::Open(file));
    _table = PlayerData::CreateStats();
    framework::PlayerStats::Initialize(_table);
  }
  void TearDown() override {
    framework::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
  }
  std::string Stored(const char* key) const {
    return sc::test::QueryText(
        file, (std::string("SELECT value FROM prefs WHERE key = '") + key + "'").c_str());
  }

  sc::test::SmallDisk disk;
  const std::string file = disk.file("prefs.sqlite");

 private:
  framework::StatTable _table;
};

TEST_F(StoreFullDiskTest, StatsARefusedSaveWroteStayDirtyUntilOneReachesTheFile) {
  disk.Fill();
  engine::LogCapture log;
  PlayerData::SetCurrencyAmount(660);
  PlayerData::SetPlayerLevel(6);
  framework::PlayerStats::SaveDirtyStats();
  EXPECT_TRUE(engine::PlayerPrefs::isHoldingBack());
  EXPECT_TRUE(framework::PlayerStats::GetStat("CurrencyAmount").IsDirty());
  EXPECT_TRUE(framework::PlayerStats::GetStat("PlayerLevel").IsDirty());
  EXPECT_EQ(Stored("CurrencyAmount"), "0");
  framework::PlayerStats::SaveDirtyStats();  // still full: said once
  EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u) << ::testing::PrintToString(log.Texts());

  disk.Free();
  framework::PlayerStats::SaveDirtyStats();
  EXPECT_FALSE(engine::PlayerPrefs::isHoldingBack());
  EXPECT_FALSE(framework::PlayerStats::GetStat("CurrencyAmount").IsDirty());
  EXPECT_EQ(Stored("CurrencyAmount"), "660");
  EXPECT_EQ(Stored("PlayerLevel"), "6");
}

}  // namespace
}  // namespace game
