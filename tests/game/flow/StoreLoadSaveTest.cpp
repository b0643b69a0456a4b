#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "framework/stats/BoolStat.h"
#include "framework/stats/DateStat.h"
#include "framework/stats/DictStat.h"
#include "framework/stats/FloatStat.h"
#include "framework/stats/IntStat.h"
#include "framework/stats/InvalidCastException.h"
#include "framework/stats/ListStat.h"
#include "framework/stats/LongStat.h"
#include "framework/stats/ObjectStat.h"
#include "framework/stats/PlayerStats.h"
#include "framework/stats/StringStat.h"
#include "tests/framework/stats/StatTestSupport.h"
#include "tests/game/flow/StoreFixture.h"

namespace game {
namespace {

using engine::LogType;
using engine::PlayerPrefs;
using framework::test::ThrownMessage;

// Start of the store's Debug lines, with its trailing space. They reach the engine log as
// warnings, which is why the tests ask for LogType::Warning.
constexpr const char* Debug = "[DEBUG] [Plugins.ZinStats.PlayerStats] ";

struct Wallet : framework::ObservableModel {
  int gems = 0;
  template <class V>
  void Fields(V& v) {
    // The string is the key in the stored JSON, as in {"gems":0}; with another one, wallets
    // already saved would no longer match.
    v("gems", gems);
  }
  void AddGems(int n) {
    // The value changes before the notice goes out, so a listener reads the new count. The notice
    // is what makes the owning ObjectStat dirty; a direct write to gems would not.
    gems += n;
    NotifyChanged();
  }
};

// A table with one stat of every kind the store persists.
framework::StatTable EveryKind() {
  framework::StatTable stats;
  stats.Add("Coins", std::make_unique<framework::IntStat>(0, 100));
  stats.Add("Speed", std::make_unique<framework::FloatStat>(0.0f, 10.0f, 1.5f));
  stats.Add("Name", std::make_unique<framework::StringStat>("anon"));
  stats.Add("Sound", std::make_unique<framework::BoolStat>(true));
  stats.Add("Score", std::make_unique<framework::LongStat>(0, int64_t{1} << 50));
  stats.Add("Since",
            std::make_unique<framework::DateStat>(engine::DateTime(2024, 2, 29, 13, 5, 9)));
  stats.Add("Unlocked", std::make_unique<framework::ListStat<int>>());
  stats.Add("Items", std::make_unique<framework::DictStat<std::string, int>>());
  stats.Add("Wallet", std::make_unique<framework::ObjectStat<Wallet>>());
  return stats;
}

// A stat of a type the store cannot persist.
class DoubleStat : public framework::BaseStat {
 public:
  std::type_index GetStatType() const override { return typeid(double); }

 protected:
  // The pointer must refer to a double; the cast cannot check that.
  void ReadValue(void* value) const override { *static_cast<double*>(value) = _value; }
  // Any write counts as a change, even of an equal value. The value is stored before SetIsDirty,
  // because that raises Changed and handlers may read it.
  bool WriteValue(const void* value) override {
    _value = *static_cast<const double*>(value);
    SetIsDirty(true);
    return true;
  }

 private:
  double _value = 0;
};

class StoreLoadSaveTest : public test::StoreTest {};

// Sets (or, with null, removes) an environment variable for its life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied at once, since the pointer from getenv may become invalid when the variable is set
    // below.
    if (const char* old = std::getenv(name))
      _old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // A variable that did not exist before is removed again, not left behind as an empty one.
  ~ScopedEnv() {
    if (_old)
      setenv(_name, _old->c_str(), 1);
    else
      unsetenv(_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Not copied, so the name must outlive the object; the callers pass literals.
  const char* _name;
  // Empty means the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> _old;
};

TEST_F(StoreLoadSaveTest, SeedingLogsEverySavedDefault) {
  engine::LogCapture log;
  {
    test::StoreDebugLines debug;
    Start(EveryKind());
  }
  const std::string d = Debug;
  // Six of the nine stats log a line: the list, the dictionary and the object are seeded without
  // one, so their stored text is checked in PlayerPrefs instead.
  EXPECT_EQ(log.Texts(LogType::Warning),
            (std::vector<std::string>{
                d + "[SaveInt]: Value 0 with Key Coins Saved",
                d + "[SaveFloat]: Value 1.5 with Key Speed Saved",
                d + "[SaveString]: Value anon with Key Name Saved",
                d + "[SaveBool]: Value True with Key Sound Saved",
                d + "[SaveLong]: Value 0 with Key Score Saved",
                d + "[SaveDate]: Value 02/29/2024 13:05:09 with Key Since Saved",
            }));
  EXPECT_EQ(PlayerPrefs::GetString("Unlocked", "?"), "[]");
  EXPECT_EQ(PlayerPrefs::GetString("Wallet", "?"), R"({"gems":0})");
  EXPECT_EQ(PlayerPrefs::GetLong("Since", 0), engine::DateTime(2024, 2, 29, 13, 5, 9).Ticks());
}

TEST_F(StoreLoadSaveTest, LoadingLogsEveryValue) {
  PlayerPrefs::SetInt("Coins", 250);  // above Max: taken as stored
  PlayerPrefs::SetFloat("Speed", 0.25f);
  PlayerPrefs::SetString("Name", "Kim");
  PlayerPrefs::SetBool("Sound", false);
  PlayerPrefs::SetLong("Score", int64_t{1} << 40);
  PlayerPrefs::SetLong("Since", engine::DateTime(1999, 12, 31, 23, 59, 58).Ticks());
  PlayerPrefs::SetString("Unlocked", "[3,1]");
  PlayerPrefs::SetString("Items", R"({"m_keys":["hat"],"m_values":[2]})");
  PlayerPrefs::SetString("Wallet", R"({"gems":40})");
  engine::LogCapture log;
  {
    test::StoreDebugLines debug;
    Start(EveryKind());
  }
  const std::string p = std::string(Debug) + ": Populating ";
  const std::string v = std::string(Debug) + ": Value ";
  EXPECT_EQ(log.Texts(LogType::Warning),
            (std::vector<std::string>{
                p + "Coins",
                v + "250 with Key Coins Loaded",
                p + "Speed",
                v + "0.25 with Key Speed Loaded",
                p + "Name",
                v + "Kim with Key Name Loaded",
                p + "Sound",
                v + "False with Key Sound Loaded",
                p + "Score",
                v + "1099511627776 with key Score Loaded",
                p + "Since",
                v + "12/31/1999 23:59:58 with key Since Loaded",
                p + "Unlocked",
                v + "[3,1] with Key Unlocked Loaded",
                p + "Items",
                v + R"({"m_keys":["hat"],"m_values":[2]} with Key Items Loaded)",
                p + "Wallet",
                v + R"({"gems":40} with Key Wallet Loaded)",
            }));
  EXPECT_EQ(framework::PlayerStats::Get<int32_t>("Coins"), 250);
  EXPECT_EQ(framework::PlayerStats::Get<float>("Speed"), 0.25f);
  EXPECT_EQ(framework::PlayerStats::Get<std::string>("Name"), "Kim");
  EXPECT_FALSE(framework::PlayerStats::Get<bool>("Sound"));
  EXPECT_EQ(framework::PlayerStats::Get<int64_t>("Score"), int64_t{1} << 40);
  EXPECT_EQ(framework::PlayerStats::Get<engine::DateTime>("Since"),
            engine::DateTime(1999, 12, 31, 23, 59, 58));
  EXPECT_EQ(framework::PlayerStats::Get<framework::ObservableList<int>>("Unlocked").Items(),
            (std::vector<int>{3, 1}));
  EXPECT_EQ(
      (framework::PlayerStats::Get<framework::ObservableDictionary<std::string, int>>("Items").At(
          "hat")),
      2);
}

TEST_F(StoreLoadSaveTest, LoggingStaysSilentUnlessDebugModeIsOn) {
  engine::LogCapture log;
  framework::PlayerStats::Log.DebugLevel = framework::DebugLevels::Debug;
  Start(EveryKind());
  framework::PlayerStats::Log.DebugLevel = framework::DebugLevels::Info;
  framework::PlayerStats::Set<int32_t>("Coins", 3);
  framework::PlayerStats::SaveDirtyStats();
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreLoadSaveTest, InfoThresholdDropsTheDebugLines) {
  engine::LogCapture log;
  {
    test::StoreDebugLines debug;
    framework::PlayerStats::Log.DebugLevel = framework::DebugLevels::Info;
    Start(EveryKind());
    framework::PlayerStats::Set<int32_t>("Coins", 3);
    framework::PlayerStats::SaveDirtyStats();
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreLoadSaveTest, SaveDirtyStatsLogsEachSavedStat) {
  Start(EveryKind());
  framework::PlayerStats::Set<int32_t>("Coins", 9);
  framework::PlayerStats::Set<engine::DateTime>("Since", engine::DateTime(2031, 7, 4, 8, 0, 1));
  framework::PlayerStats::Get<framework::ObservableList<int>>("Unlocked").Add(5);
  engine::LogCapture log;
  {
    test::StoreDebugLines debug;
    framework::PlayerStats::SaveDirtyStats();
  }
  const std::string d = Debug;
  EXPECT_EQ(log.Texts(LogType::Warning),
            (std::vector<std::string>{
                d + "[SaveInt]: Value 9 with Key Coins Saved",
                d + "[SaveTimerCoroutine]:  Coins stat saved as Int32",
                d + "[SaveDate]: Value 07/04/2031 08:00:01 with Key Since Saved",
                d + "[SaveTimerCoroutine]:  Since stat saved as DateTime",
                d + "[SaveTimerCoroutine]:  Unlocked stat saved as framework::ObservableList<int>",
            }));
  EXPECT_EQ(PlayerPrefs::GetString("Unlocked", "?"), "[5]");
}

TEST_F(StoreLoadSaveTest, DateRoundTrip) {
  const engine::DateTime when = engine::DateTime(2027, 11, 5, 6, 7, 8).AddTicks(1234567);
  Start(EveryKind());
  framework::PlayerStats::Set("Since", when);
  framework::PlayerStats::SaveDirtyStats();
  Crash();
  Start(EveryKind());
  EXPECT_EQ(framework::PlayerStats::Get<engine::DateTime>("Since").Ticks(), when.Ticks());
}

TEST_F(StoreLoadSaveTest, UnrepresentableDateWarnsKeepsTheDefaultAndGoesOn) {
  PlayerPrefs::SetLong("Since", -1);
  PlayerPrefs::SetLong("Score", 77);
  PlayerPrefs::SetString("Unlocked", "[4]");
  ScopedEnv lang("LANG", "tr_TR.UTF-8");
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  framework::StatTable stats = EveryKind();
  const framework::BaseStat* defaultDate = stats.At("Since").get();
  engine::LogCapture log;
  {
    test::StoreDebugLines debug;
    framework::PlayerStats::Log.DebugLevel = framework::DebugLevels::Info;
    Start(std::move(stats));
  }
  EXPECT_EQ(log.Texts(LogType::Warning),
            (std::vector<std::string>{"[Plugins.ZinStats.PlayerStats] : Since can not be "
                                      "represented as string with current language info. "
                                      "Culture: tr-TR"}));
  EXPECT_EQ(table().At("Since").get(), defaultDate);
  EXPECT_EQ(framework::PlayerStats::Get<engine::DateTime>("Since"),
            engine::DateTime(2024, 2, 29, 13, 5, 9));
  EXPECT_EQ(framework::PlayerStats::Get<int64_t>("Score"), 77);
  EXPECT_EQ(framework::PlayerStats::Get<framework::ObservableList<int>>("Unlocked").Count(), 1u);
}

TEST_F(StoreLoadSaveTest, TextBackedStatsStayInPlaceAndRoundTrip) {
  PlayerPrefs::SetString("Wallet", R"({"gems":3})");
  framework::StatTable stats = EveryKind();
  const framework::BaseStat* wallet = stats.At("Wallet").get();
  Start(std::move(stats));
  EXPECT_EQ(table().At("Wallet").get(), wallet);
  auto& model =
      static_cast<framework::ObjectStat<Wallet>&>(framework::PlayerStats::GetStat("Wallet"))
          .Model();
  EXPECT_EQ(model.gems, 3);
  EXPECT_FALSE(framework::PlayerStats::GetStat("Wallet").IsDirty());

  model.AddGems(4);
  framework::PlayerStats::Get<framework::ObservableDictionary<std::string, int>>("Items").Set(
      "sword", 1);
  EXPECT_TRUE(framework::PlayerStats::GetStat("Wallet").IsDirty());
  framework::PlayerStats::SaveDirtyStats();
  Crash();
  Start(EveryKind());
  EXPECT_EQ(static_cast<framework::ObjectStat<Wallet>&>(framework::PlayerStats::GetStat("Wallet"))
                .Model()
                .gems,
            7);
  EXPECT_EQ(
      (framework::PlayerStats::Get<framework::ObservableDictionary<std::string, int>>("Items").At(
          "sword")),
      1);
}

TEST_F(StoreLoadSaveTest, UnsupportedTypeStopsInitializeAndSave) {
  const std::string message = "Wrong Type Double in default player data dictionary ";
  for (bool stored : {false, true}) {
    if (stored)
      PlayerPrefs::SetFloat("Ratio", 1.0f);
    framework::StatTable stats;
    stats.Add("Coins", std::make_unique<framework::IntStat>(0, 100));
    stats.Add("Ratio", std::make_unique<DoubleStat>());
    stats.Add("Later", std::make_unique<framework::IntStat>(0, 100));
    EXPECT_EQ(ThrownMessage([&] { Start(std::move(stats)); }), message) << stored;
    EXPECT_TRUE(PlayerPrefs::HasKey("Coins"));  // written before the bad entry
    EXPECT_FALSE(PlayerPrefs::HasKey("Later"));
  }
  // A dirty stat of that type also stops a save (and nothing catches it).
  framework::StatTable stats;
  stats.Add("Ratio", std::make_unique<DoubleStat>());
  framework::PlayerStats::Shutdown();
  PlayerPrefs::DeleteAll();
  EXPECT_THROW(Start(std::move(stats)), framework::InvalidCastException);
  framework::PlayerStats::GetStat("Ratio").Set<double>(2.0);
  EXPECT_THROW(framework::PlayerStats::SaveDirtyStats(), framework::InvalidCastException);
}

}  // namespace
}  // namespace game
