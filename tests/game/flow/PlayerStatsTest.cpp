#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/stats/BoolStat.h"
#include "framework/stats/CustomStatException.h"
#include "framework/stats/FloatStat.h"
#include "framework/stats/IntStat.h"
#include "framework/stats/InvalidCastException.h"
#include "framework/stats/LongStat.h"
#include "framework/stats/PlayerStats.h"
#include "framework/stats/TempStats.h"
#include "game/flow/PlayerData.h"
#include "game/flow/StatKeys.h"
#include "tests/framework/stats/StatTestSupport.h"
#include "tests/game/flow/StoreFixture.h"

namespace game {
namespace {

using engine::PlayerPrefs;
using framework::test::ThrownMessage;

class PlayerStatsTest : public test::StoreTest {};

// Saves the stats when the application pauses, as the game controller does.
class SaveOnPause : public engine::MonoBehaviour {
 public:
  void OnApplicationPause(bool paused) override {
    if (paused)
      framework::PlayerStats::SaveDirtyStats();
  }
};

TEST_F(PlayerStatsTest, FirstStartWritesEveryDefault) {
  StartGame();
  Crash();  // the defaults are on disk before anything else happens
  // Each fallback differs from the expected default, so a key that was never written fails the
  // check: a missing CurrencyAmount would read 99, not 0.
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel", 99), 1);
  EXPECT_FALSE(PlayerPrefs::GetBool("FirstLevelCompleted", true));
  EXPECT_TRUE(PlayerPrefs::GetBool("Vibration", false));
  EXPECT_EQ(PlayerPrefs::GetInt("LeaderboardLeagueTypeIndex", 99), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("LeaderboardPosition", 99), 1);

  // The second run finds every key stored and must load the same values that the first run seeded.
  StartGame();
  EXPECT_EQ(PlayerData::PlayerLevel(), 1);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 0);
  EXPECT_TRUE(PlayerData::Vibration());
  EXPECT_FALSE(PlayerData::FirstLevelCompleted());
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), -1);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 1);
}

TEST_F(PlayerStatsTest, LoadTakesStoredValuesAsTheyAreWithoutClamping) {
  PlayerPrefs::SetInt("CurrencyAmount", -7);
  PlayerPrefs::SetInt("PlayerLevel", 0);
  PlayerPrefs::SetBool("Vibration", false);
  PlayerPrefs::SetInt("LeaderboardPosition", 42);
  StartGame();
  EXPECT_EQ(PlayerData::CurrencyAmount(), -7);
  EXPECT_EQ(PlayerData::PlayerLevel(), 0);
  EXPECT_FALSE(PlayerData::Vibration());
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 42);
  for (const auto& [key, stat] : table())
    EXPECT_FALSE(stat->IsDirty()) << key;
  // The range survives the reload: the next write clamps again.
  PlayerData::SetPlayerLevel(-3);
  EXPECT_EQ(PlayerData::PlayerLevel(), 1);
  EXPECT_EQ(framework::PlayerStats::GetMax<int32_t>("PlayerLevel"),
            std::numeric_limits<int32_t>::max());
}

TEST_F(PlayerStatsTest, LoadReplacesEntriesSoOldSubscribersAreLeftBehind) {
  PlayerPrefs::SetInt("CurrencyAmount", 5);
  framework::StatTable stats = PlayerData::CreateStats();
  const framework::BaseStat* before = stats.At("CurrencyAmount").get();
  const framework::BaseStat* seeded = stats.At("PlayerLevel").get();
  int oldCalls = 0;
  auto oldSub = stats.At("CurrencyAmount")->Changed.Add([&] { ++oldCalls; });
  Start(std::move(stats));

  EXPECT_NE(table().At("CurrencyAmount").get(), before);
  EXPECT_EQ(table().At("PlayerLevel").get(), seeded);  // not stored: seeded, kept
  framework::test::ChangeProbe probe(framework::PlayerStats::GetStat("CurrencyAmount"));
  PlayerData::SetCurrencyAmount(6);
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(probe.count, 1);
}

// One row of the clamp table: set and get point at the static accessors of one PlayerData
// property, and read is what get must return after set(written).
struct PropertyCase {
  const char* name;
  void (*set)(int);
  int (*get)();
  int written;
  int read;
};

TEST_F(PlayerStatsTest, PropertyWritesClamp) {
  StartGame();
  const PropertyCase cases[] = {
      {"coins below 0", PlayerData::SetCurrencyAmount, PlayerData::CurrencyAmount, -50, 0},
      {"coins", PlayerData::SetCurrencyAmount, PlayerData::CurrencyAmount, 150, 150},
      {"level 0", PlayerData::SetPlayerLevel, PlayerData::PlayerLevel, 0, 1},
      {"level", PlayerData::SetPlayerLevel, PlayerData::PlayerLevel, 12, 12},
      {"league below -1", PlayerData::SetLeaderboardLeagueIndex, PlayerData::LeaderboardLeagueIndex,
       -9, -1},
      {"league", PlayerData::SetLeaderboardLeagueIndex, PlayerData::LeaderboardLeagueIndex, 3, 3},
      {"position 0", PlayerData::SetLeaderboardPosition, PlayerData::LeaderboardPosition, 0, 1},
  };
  for (const PropertyCase& c : cases) {
    c.set(c.written);
    EXPECT_EQ(c.get(), c.read) << c.name;
  }
  PlayerData::SetCurrencyAmount(-50);
  framework::PlayerStats::SaveDirtyStats();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel", 99), 12);
}

TEST_F(PlayerStatsTest, SettingTheCurrentValueLeavesTheStatClean) {
  StartGame();
  Frames(2);  // past the first autosave tick
  framework::test::ChangeProbe probe(framework::PlayerStats::GetStat("Vibration"));
  PlayerData::SetVibration(true);
  PlayerData::SetCurrencyAmount(0);
  PlayerData::SetPlayerLevel(-4);  // clamps to the current 1
  EXPECT_EQ(probe.count, 0);
  for (const auto& [key, stat] : table())
    EXPECT_FALSE(stat->IsDirty()) << key;
}

// No frame runs between the writes and the checks, so the autosave gets no turn and the file still
// holds the seeded defaults.
TEST_F(PlayerStatsTest, SetAloneNeverWritesTheStore) {
  StartGame();
  PlayerData::SetCurrencyAmount(300);
  PlayerData::SetFirstLevelCompleted(true);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 0);
  EXPECT_FALSE(PlayerPrefs::GetBool("FirstLevelCompleted", true));
}

TEST_F(PlayerStatsTest, CoinChangeIsStoredBeforeThePauseCompletes) {
  StartGame();
  engine::GameObject::Create("GameController").AddComponent<SaveOnPause>();
  Frames(2);
  PlayerData::SetCurrencyAmount(120);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 0);
  engine().SetApplicationPaused(true);
  EXPECT_FALSE(framework::PlayerStats::GetStat("CurrencyAmount").IsDirty());
  Crash();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 120);
}

// Shows how much a crash can cost. Ticks are 15 s apart and 3 + 11 = 14 s have passed, so the 50
// is still in memory only. Shutdown, called by Crash, must not flush dirty stats, or the file
// would hold 50.
TEST_F(PlayerStatsTest, ChangeAfterATickIsLostInACrashBeforeTheNextTick) {
  StartGame();
  Frames(2);  // the first tick ran in frame 1
  Seconds(3);
  PlayerData::SetCurrencyAmount(50);
  Seconds(11);  // 14 s after the tick
  Crash();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 0);
}

// Same steps with 3 + 13 = 16 s, so the tick at 15 s has written the 50 before the crash.
TEST_F(PlayerStatsTest, ChangeAfterATickIsKeptOnceTheNextTickRan) {
  StartGame();
  Frames(2);
  Seconds(3);
  PlayerData::SetCurrencyAmount(50);
  Seconds(13);  // 16 s after the tick
  Crash();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 50);
}

TEST_F(PlayerStatsTest, AutosaveRunsOnRealTimeWhateverTheTimeScale) {
  StartGame();
  Frames(2);
  // A scale of 0 freezes scaled time, so a timer that waited on it would never reach its next
  // tick.
  engine::Time::SetTimeScale(0);
  PlayerData::SetPlayerLevel(8);
  Seconds(16);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel", 99), 8);
  // Ticks keep coming every 15 s.
  PlayerData::SetPlayerLevel(9);
  Seconds(13.5);  // the next tick is due 30 s after the first
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel", 99), 8);
  // So far 16 + 13.5 = 29.5 s have passed since the first tick; this second makes it 30.5. The
  // interval counts from the last tick, not from the write: 15 s after the write at 16 s would be
  // 31 s, too late for the check.
  Seconds(1);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerLevel", 99), 9);
}

TEST_F(PlayerStatsTest, AutosaveIsAKeyedRoutine) {
  StartGame();
  EXPECT_EQ(framework::PlayerStats::AutosaveKey(), "PlayerStatsSaveTimerCoroutine");
  EXPECT_TRUE(
      framework::CoroutineController::IsCoroutineRunning(framework::PlayerStats::AutosaveKey()));
  framework::PlayerStats::Shutdown();
  EXPECT_FALSE(framework::CoroutineController::IsCoroutineRunning("PlayerStatsSaveTimerCoroutine"));
}

TEST_F(PlayerStatsTest, WrongTypeIsAnInvalidCastAndChangesNothing) {
  StartGame();
  EXPECT_THROW(framework::PlayerStats::Get<int64_t>("PlayerLevel"),
               framework::InvalidCastException);
  EXPECT_THROW(framework::PlayerStats::Get<bool>("PlayerLevel"), framework::InvalidCastException);
  EXPECT_THROW(framework::PlayerStats::Set<int64_t>("PlayerLevel", 5),
               framework::InvalidCastException);
  EXPECT_THROW(framework::PlayerStats::Set<int32_t>("Vibration", 0),
               framework::InvalidCastException);
  EXPECT_EQ(PlayerData::PlayerLevel(), 1);
  EXPECT_FALSE(framework::PlayerStats::GetStat("PlayerLevel").IsDirty());
}

TEST_F(PlayerStatsTest, HasStatAsksTheTableNotTheStore) {
  EXPECT_FALSE(framework::PlayerStats::HasStat("PlayerLevel"));  // before Initialize
  PlayerPrefs::SetInt("Anything", 1);
  StartGame();
  EXPECT_FALSE(framework::PlayerStats::HasStat("Anything"));
  EXPECT_FALSE(framework::PlayerStats::HasStat("playerlevel"));
  EXPECT_TRUE(framework::PlayerStats::HasStat("PlayerLevel"));
  EXPECT_THROW(framework::PlayerStats::Get<int32_t>("Anything"), std::out_of_range);
  EXPECT_THROW(framework::PlayerStats::Set<int32_t>("Anything", 1), std::out_of_range);
}

TEST_F(PlayerStatsTest, MinAndMaxByType) {
  framework::StatTable stats = PlayerData::CreateStats();
  stats.Add("Speed", std::make_unique<framework::FloatStat>(0.5f, 2.5f));
  stats.Add("Score", std::make_unique<framework::LongStat>(-10, int64_t{1} << 40));
  Start(std::move(stats));
  EXPECT_EQ(framework::PlayerStats::GetMin<int32_t>("CurrencyAmount"), 0);
  EXPECT_EQ(framework::PlayerStats::GetMin<int32_t>("LeaderboardLeagueTypeIndex"), -1);
  EXPECT_EQ(framework::PlayerStats::GetMax<int32_t>("LeaderboardPosition"),
            std::numeric_limits<int32_t>::max());
  EXPECT_EQ(framework::PlayerStats::GetMin<float>("Speed"), 0.5f);
  EXPECT_EQ(framework::PlayerStats::GetMax<float>("Speed"), 2.5f);
  EXPECT_EQ(framework::PlayerStats::GetMin<int64_t>("Score"), -10);
  EXPECT_EQ(framework::PlayerStats::GetMax<int64_t>("Score"), int64_t{1} << 40);

  EXPECT_EQ(ThrownMessage([] { (void)framework::PlayerStats::GetMin<float>("PlayerLevel"); }),
            "Unable to cast object of type 'framework::IntStat' to type 'framework::FloatStat'.");
  EXPECT_THROW(framework::PlayerStats::GetMax<int32_t>("Vibration"),
               framework::InvalidCastException);
  EXPECT_THROW(framework::PlayerStats::GetMin<int32_t>("Nope"), std::out_of_range);
  EXPECT_EQ(ThrownMessage([] { (void)framework::PlayerStats::GetMin<bool>("Vibration"); }),
            "Given Type: Boolean is NOT numerical");
  EXPECT_EQ(ThrownMessage([] { (void)framework::PlayerStats::GetMax<std::string>("Nope"); }),
            "Given Type: String is NOT numerical");
  EXPECT_THROW(framework::PlayerStats::GetMax<double>("Speed"), framework::CustomStatException);
}

TEST_F(PlayerStatsTest, WrongStoredTypeReadsAsTheStatsDefault) {
  PlayerPrefs::SetString("PlayerLevel", "seven");
  PlayerPrefs::SetFloat("CurrencyAmount", 3.5f);
  StartGame();
  // The level is the telling check: its default is 1, so a plain zero for unreadable text would
  // fail. The float 3.5 is not cut down to 3 either.
  EXPECT_EQ(PlayerData::PlayerLevel(), 1);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 0);
}

TEST_F(PlayerStatsTest, SaveWritesOnlyDirtyStatsAndClearsThem) {
  StartGame();
  PlayerPrefs::DeleteKey("PlayerLevel");
  PlayerData::SetCurrencyAmount(7);
  PlayerData::SetFirstLevelCompleted(true);
  framework::PlayerStats::SaveDirtyStats();
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerLevel"));  // clean: not touched
  EXPECT_EQ(PlayerPrefs::GetInt("CurrencyAmount", 99), 7);
  EXPECT_TRUE(PlayerPrefs::GetBool("FirstLevelCompleted", false));
  for (const auto& [key, stat] : table())
    EXPECT_FALSE(stat->IsDirty()) << key;
}

TEST_F(PlayerStatsTest, SaveBeforeInitializeDoesNothing) {
  framework::PlayerStats::SaveDirtyStats();
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrencyAmount"));
}

TEST(TempStatsTest, SameApiNeverPersisted) {
  sc::test::TempDir dir;
  ASSERT_TRUE(PlayerPrefs::Open(dir.file("prefs.sqlite")));
  framework::StatTable temp;
  temp.Add("Combo", std::make_unique<framework::IntStat>(0, 10));
  temp.Add("Shown", std::make_unique<framework::BoolStat>(false));
  framework::TempStats::Initialize(temp);
  EXPECT_TRUE(framework::TempStats::HasStat("Combo"));
  framework::TempStats::Set<int32_t>("Combo", 40);
  EXPECT_EQ(framework::TempStats::Get<int32_t>("Combo"), 10);
  EXPECT_EQ(framework::TempStats::GetMax<int32_t>("Combo"), 10);
  EXPECT_THROW(framework::TempStats::GetMin<bool>("Shown"), framework::CustomStatException);
  EXPECT_THROW(framework::TempStats::Get<int32_t>("Shown"), framework::InvalidCastException);
  EXPECT_FALSE(PlayerPrefs::HasKey("Combo"));
  EXPECT_EQ(PlayerData::TmpStats().Count(), 0u);
  framework::TempStats::Initialize(PlayerData::TmpStats());
  PlayerPrefs::Close();
}

}  // namespace
}  // namespace game
