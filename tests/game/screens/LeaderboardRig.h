#pragma once
// LeaderboardRig: a league table built in code as the game-over panel's template lays it out
// (five rows 55.5 apart around the middle one, three league indicators, a flag table), with the
// player's stats on a preferences file of its own.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/PlayerData.h"
#include "game/screens/CountryFlagsContainer.h"
#include "game/screens/LeaderboardCompetitorElement.h"
#include "game/screens/LeaderboardCompetitorsFrame.h"
#include "game/screens/LeaderboardDatabase.h"
#include "game/screens/LeaderboardLeagueIndicatorElement.h"
#include "game/screens/LeaderboardTableElement.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace game::test {

// Anchored y of the five slots from top to bottom; index 2 is the middle. The same index names a
// row's starting slot, so tests compare RowY(i) with SlotY[i].
inline constexpr std::array<float, 5> SlotY = {111.0f, 55.5f, 0.0f, -55.5f, -111.0f};

// Returns the new component, not its object; callers that need to nest further children go through
// gameObject().
template <class T>
T& AddChild(engine::GameObject& parent, const std::string& name) {
  return engine::GameObject::Create(name, parent.transform()).AddComponent<T>();
}

// Non-owning pointers to one row and the widgets wired into it, so a test can check what is shown
// as well as what the row stores.
struct RowParts {
  LeaderboardCompetitorElement* row = nullptr;
  engine::Text* name = nullptr;
  engine::Text* rank = nullptr;
  engine::Image* background = nullptr;
  engine::Image* frame = nullptr;
  engine::Image* flag = nullptr;
};

class LeaderboardTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.file("prefs.sqlite")));
    _stats = PlayerData::CreateStats();
    framework::PlayerStats::Initialize(_stats);
    engine::Random::InitState(1234);
    Build();
    Frames(1);  // the manual clock's first frame lasts 0 s; later ones 1/60 s
  }
  void TearDown() override {
    framework::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
  }

  void Build() {
    engine::GameObject& root = engine::GameObject::Create("LeaderboardTable");
    root.SetActive(false);  // wired first, then created
    table = &root.AddComponent<LeaderboardTableElement>();
    label = &AddChild<engine::Text>(root, "LeagueLabel");
    table->_leagueIndicatorText = label;
    // Name, number of players, then the smallest and largest climb per result: entering Silver
    // means starting at place 50 and climbing 3 to 6 places.
    table->_leagueData = {{"Bronze", 100, 5, 10}, {"Silver", 50, 3, 6}, {"Gold", 20, 1, 2}};
    for (int i = 0; i < 3; ++i) {
      auto& indicator =
          AddChild<LeaderboardLeagueIndicatorElement>(root, "League" + std::to_string(i));
      engine::GameObject& object = indicator.gameObject();
      indicator._background = &AddChild<engine::Image>(object, "Background");
      indicator._outerFrame = &AddChild<engine::Image>(object, "OuterFrame");
      indicator._disabledCupImage = &AddChild<engine::Image>(object, "DisabledCup");
      indicator._enabledCupImage = &AddChild<engine::Image>(object, "EnabledCup");
      // Kept in league order, so indicators[i] stands for _leagueData[i].
      indicators.push_back(&indicator);
      table->_leagueIndicatorElements.push_back(&indicator);
    }
    frame = &AddChild<LeaderboardCompetitorsFrame>(root, "CompetitorsFrame");
    table->_competitorsFrame = frame;
    flags = &AddChild<CountryFlagsContainer>(frame->gameObject(), "Flags");
    flags->_defaultFlag = "flag_default";
    flags->_flags.Set("us", "flag_us");
    flags->_flags.Set("de", "flag_de");
    flags->_flags.Set("row", "flag_row");
    database = &AddChild<LeaderboardDatabase>(frame->gameObject(), "Database");
    database->_countryFlagsContainer = flags;
    frame->_database = database;
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& object =
          engine::GameObject::Create("Row" + std::to_string(i), frame->transform());
      // Row i starts in slot i; this is the position Reset is expected to restore.
      engine::RequireRectTransform(object).SetAnchoredPosition({0, SlotY[size_t(i)]});
      RowParts parts;
      parts.row = &object.AddComponent<LeaderboardCompetitorElement>();
      parts.name = &AddChild<engine::Text>(object, "Name");
      parts.rank = &AddChild<engine::Text>(object, "Rank");
      parts.background = &AddChild<engine::Image>(object, "Background");
      parts.frame = &AddChild<engine::Image>(object, "OuterFrame");
      parts.flag = &AddChild<engine::Image>(object, "Flag");
      parts.row->_playerNameText = parts.name;
      parts.row->_playerPositionText = parts.rank;
      parts.row->_background = parts.background;
      parts.row->_outerFrame = parts.frame;
      parts.row->_countryFlag = parts.flag;
      parts.row->_selfRectTransform = &engine::RequireRectTransform(object);
      parts.row->_outerFrameForFirstPosition = "frame_first";
      parts.row->_outerFrameForNonFirstPosition = "frame_other";
      // Filled in step with _competitorElements, so PlayerArrayPosition() also indexes rows.
      rows.push_back(parts);
      frame->_competitorElements.push_back(parts.row);
    }
    root.SetActive(true);
  }

  // Writes the stats directly, without telling the table; call it before UpdateLeaderboard, which
  // reads them.
  void Store(int leagueIndex, int position) {
    PlayerData::SetLeaderboardLeagueIndex(leagueIndex);
    PlayerData::SetLeaderboardPosition(position);
  }
  // One league whose every result climbs exactly `progress` places.
  void SingleLeague(int playerCount, int progress) {
    // Equal bounds leave the draw one outcome, so tests can name exact ranks: from place 50 a
    // progress of 7 ends at 43.
    table->_leagueData = {{"Only", playerCount, progress, progress}};
  }
  // Follows the row by creation index, wherever it has moved; use RowAt to ask by slot.
  float RowY(int index) const { return rows[size_t(index)].row->Rect().anchoredPosition().y; }
  // The row standing in the slot at `y`.
  const RowParts* RowAt(float y) const {
    // The tolerance absorbs float error left by the movement; null means no row rests at that
    // height.
    for (const RowParts& parts : rows)
      if (std::abs(parts.row->Rect().anchoredPosition().y - y) < 1e-3f)
        return &parts;
    return nullptr;
  }
  // Runs frames until `done` or `limit`; returns the frames it took (limit + 1 when never done).
  template <class Done>
  int FramesUntil(Done done, int limit = 600) {
    // The condition is tested after each frame, so one that already holds still costs a frame. The
    // default limit is ten seconds at 1/60 s.
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (done())
        return frame;
    }
    return limit + 1;
  }

  LeaderboardTableElement* table = nullptr;
  engine::Text* label = nullptr;
  std::vector<LeaderboardLeagueIndicatorElement*> indicators;
  LeaderboardCompetitorsFrame* frame = nullptr;
  CountryFlagsContainer* flags = nullptr;
  LeaderboardDatabase* database = nullptr;
  std::vector<RowParts> rows;

 private:
  sc::test::TempDir _dir;
  framework::StatTable _stats;
};

}  // namespace game::test
