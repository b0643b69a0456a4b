/*
 * Drives the league table through whole results and checks stats, rows and timing. The usual path
 * is Store, then UpdateLeaderboard, which settles the league, draws the climb and lays the rows
 * out at the old rank, then PlayUpdateAnimation, which stores the new place at once and moves the
 * rows over the following frames. Tests therefore look at three moments: after the update, right
 * after the animation starts, and once its callback has run. Exact ranks come from leagues with
 * equal progress bounds; elsewhere only ranges are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/tween/DOTween.h"
#include "tests/game/screens/LeaderboardRig.h"

namespace game::test {
namespace {

// Lets a test accept whichever name was drawn, as long as it comes from the competitor list.
bool IsCompetitorName(const std::string& name) {
  const auto& names = LeaderboardDatabase::CompetitorNames;
  return std::find(names.begin(), names.end(), name) != names.end();
}

// With no league stored, Initialize enters league 0 at its player count, which is last place.
TEST_F(LeaderboardTest, FirstRunStartsLastInTheFirstLeagueAndClimbsWithinItsBounds) {
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), -1);  // the stat's "no league yet"
  table->Initialize();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 100);

  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 100);  // stored only by the animation
  int completed = 0;
  table->PlayUpdateAnimation([&] { ++completed; });
  const int place = PlayerData::LeaderboardPosition();
  // Bronze climbs 5 to 10 places, so from 100 the result lies between 90 and 95.
  EXPECT_GE(place, 90);
  EXPECT_LE(place, 95);
  // The longest climb here, 10 places, takes about 2.2 s or 133 frames; 300 leaves ample room.
  EXPECT_LE(FramesUntil([&] { return completed == 1; }), 300);

  // A later start keeps what is stored.
  table->Initialize();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), place);
}

TEST_F(LeaderboardTest, ProgressIsDrawnFromBothInclusiveBounds) {
  // Starting at place 1000 leaves more room than the largest climb, so the cut at first place
  // can't narrow the draw.
  table->_leagueData = {{"Wide", 1000, 5, 7}};
  std::set<int> seen;
  // Sixty draws over three values make it practically certain that each one turns up, both bounds
  // included.
  for (int result = 0; result < 60; ++result) {
    Store(0, 1000);
    table->UpdateLeaderboard();
    seen.insert(table->ProgressAmount());
  }
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));
}

TEST_F(LeaderboardTest, TheClimbStopsAtFirstPlaceAndTheNextResultStartsTheNextLeague) {
  Store(0, 3);
  table->UpdateLeaderboard();
  EXPECT_EQ(table->ProgressAmount(), 2);  // 5..10 cut to the two places left
  // A null callback is accepted.
  table->PlayUpdateAnimation(nullptr);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 1);
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0);
  // Lets the first climb finish, so the next result begins with the rows at rest.
  FramesUntil([&] { return !engine::DOTween::IsTweening(frame); });

  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 1);  // stored at once
  EXPECT_EQ(table->CurrentLeagueDataIndex(), 1);
  // The new league starts at its own last place, 50 for Silver, although the stored place is still
  // 1.
  EXPECT_EQ(table->PlayerCurrentPosition(), 50);
  const int progress = table->ProgressAmount();
  EXPECT_GE(progress, 3);
  EXPECT_LE(progress, 6);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 1);  // the place waits for the animation
  table->PlayUpdateAnimation(nullptr);
  // The climb is counted from the new league's 50, not from the stored 1.
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 50 - progress);
}

// With no league left to enter, there is nothing to climb: the table reports completion and skips
// the movement.
TEST_F(LeaderboardTest, FirstPlaceInTheLastLeagueCompletesAtOnceWithoutMoving) {
  Store(2, 1);
  table->UpdateLeaderboard();
  EXPECT_EQ(table->ProgressAmount(), 0);
  EXPECT_TRUE(table->IsLeaderboardCompleted());
  int completed = 0;
  int progressEvents = 0;
  auto subscription = table->ProgressUpdateCompleted.Add([&] { ++progressEvents; });
  table->PlayUpdateAnimation([&] { ++completed; });
  // No frame has run since the call, so the callback must have been invoked inside
  // PlayUpdateAnimation.
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(progressEvents, 0);
  EXPECT_FALSE(engine::DOTween::IsTweening(frame));
  // Two seconds of frames would expose a movement that started late.
  Frames(120);
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(RowY(i), SlotY[size_t(i)]);
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 2);
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 1);
}

// The time grows linearly from 0.5 s at one place to 2 s at twenty and is held at those ends: ten
// places give 0.5 + 9 x 1.5 / 19, about 1.21 s, while 0 and 35 places fall on the limits.
TEST_F(LeaderboardTest, MovementTimeGrowsFromHalfASecondToTwoSeconds) {
  struct Row {
    int progress;
    float seconds;
  };
  const Row rows[] = {{0, 0.5f}, {1, 0.5f}, {10, 0.5f + 9 * 1.5f / 19}, {20, 2.0f}, {35, 2.0f}};
  for (const Row& row : rows)
    EXPECT_FLOAT_EQ(LeaderboardTableElement::GetMovementTime(row.progress), row.seconds)
        << row.progress;
}

TEST_F(LeaderboardTest, IndicatorsAndLabelFollowTheCurrentLeague) {
  Store(1, 30);
  table->UpdateLeaderboard();
  EXPECT_EQ(label->text(), "Silver LEAGUE");
  const LeagueIndicatorState expected[] = {
      LeagueIndicatorState::Passed, LeagueIndicatorState::Current, LeagueIndicatorState::Locked};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(indicators[size_t(i)]->State(), expected[i]);
  }
  // Lists the visible images in the order background, outer frame, disabled cup, enabled cup, so
  // each state reads as one row of flags.
  auto shown = [](const LeaderboardLeagueIndicatorElement* indicator) {
    return std::vector<bool>{indicator->_background->enabled(), indicator->_outerFrame->enabled(),
                             indicator->_disabledCupImage->enabled(),
                             indicator->_enabledCupImage->enabled()};
  };
  EXPECT_EQ(shown(indicators[0]), (std::vector<bool>{false, false, false, true}));
  // The current league alone has its background and frame; passed and current leagues share the
  // enabled cup, and a locked one shows just the disabled cup.
  EXPECT_EQ(shown(indicators[1]), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(shown(indicators[2]), (std::vector<bool>{false, false, true, false}));
}

TEST_F(LeaderboardTest, RowsShowTheNeighbouringRanksBeforeTheClimb) {
  SingleLeague(100, 7);
  Store(0, 50);
  table->UpdateLeaderboard();
  // The climb ends at 43, away from first place, so the player takes the middle row and the rows
  // read 48 to 52.
  ASSERT_EQ(frame->PlayerArrayPosition(), 2);
  EXPECT_EQ(frame->PlayerElement(), rows[2].row);
  for (int i = 0; i < 5; ++i) {
    const RowParts& parts = rows[size_t(i)];
    const bool isPlayer = i == 2;
    SCOPED_TRACE(i);
    EXPECT_EQ(parts.row->Position, 48 + i);
    EXPECT_EQ(parts.rank->text(), "#" + std::to_string(48 + i));
    EXPECT_EQ(parts.row->IsPlayer, isPlayer);
    // The player's images are exempt from masking during the climb, while the competitors' stay
    // masked.
    EXPECT_EQ(parts.background->maskable(), !isPlayer);
    EXPECT_EQ(parts.frame->maskable(), !isPlayer);
    EXPECT_EQ(parts.frame->enabled(), isPlayer);
    if (isPlayer) {
      EXPECT_EQ(parts.name->text(), "YOU");
      EXPECT_EQ(parts.flag->sprite(), "flag_row");
      // The frame follows the place where the climb will end, here 43, not the place shown now.
      EXPECT_EQ(parts.frame->sprite(), "frame_other");
    } else {
      EXPECT_TRUE(IsCompetitorName(parts.name->text())) << parts.name->text();
      EXPECT_TRUE(parts.flag->sprite() == "flag_us" || parts.flag->sprite() == "flag_de" ||
                  parts.flag->sprite() == "flag_row")
          << parts.flag->sprite();
    }
  }
  // The player's row is drawn above the others.
  EXPECT_EQ(rows[2].row->transform().GetSiblingIndex(), frame->transform().childCount() - 1);
}

// Seven places are cut to the two left above rank 3. Because the climb ends first, the player sits
// in row 1 instead of row 2, and the ranks run from 2 to 6.
TEST_F(LeaderboardTest, EndingFirstPutsThePlayerInTheSecondRowWithTheFirstPlaceFrame) {
  SingleLeague(100, 7);
  Store(0, 3);
  table->UpdateLeaderboard();
  EXPECT_EQ(table->ProgressAmount(), 2);
  ASSERT_EQ(frame->PlayerArrayPosition(), 1);
  EXPECT_EQ(rows[1].row->Position, 3);
  EXPECT_EQ(rows[1].frame->sprite(), "frame_first");
  EXPECT_EQ(rows[0].row->Position, 2);
  EXPECT_EQ(rows[4].row->Position, 6);
}

// Ranks before the climb are 48 to 52 with the player at 50. Row 1, at 49, trades ranks with the
// player and drops from slot 1 to slot 3, while the old bottom row comes in at the top as 47.
TEST_F(LeaderboardTest, OnePlacePassesTheRowAboveBelowThePlayer) {
  SingleLeague(100, 1);
  Store(0, 50);
  table->UpdateLeaderboard();
  // Saved to prove that the passed row keeps its competitor and changes only its rank.
  const std::string passedName = rows[1].name->text();
  ASSERT_EQ(rows[1].row->Position, 49);
  bool done = false;
  table->PlayUpdateAnimation([&] { done = true; });
  ASSERT_LE(FramesUntil([&] { return done; }), 300);

  EXPECT_EQ(rows[1].row->Position, 50);  // reads the player's old rank
  EXPECT_EQ(rows[1].rank->text(), "#50");
  EXPECT_EQ(rows[1].name->text(), passedName);
  EXPECT_NEAR(RowY(1), -55.5f, 1e-3f);  // just below the player
  EXPECT_EQ(rows[2].rank->text(), "#49");
  // Read by slot rather than by row index, because the rows no longer stand in creation order.
  const int expected[] = {47, 48, 49, 50, 51};
  for (int slot = 0; slot < 5; ++slot) {
    const RowParts* parts = RowAt(SlotY[size_t(slot)]);
    ASSERT_NE(parts, nullptr) << slot;
    EXPECT_EQ(parts->row->Position, expected[slot]) << slot;
    EXPECT_EQ(parts->rank->text(), "#" + std::to_string(expected[slot])) << slot;
  }
}

// Five places equal the five slots, so every competitor wraps once and ends in its own slot with a
// rank five better: row 0 goes from 48 to 43. The player's row stays put and never wraps.
TEST_F(LeaderboardTest, FivePlacesSendEveryCompetitorRoundOneFullCycle) {
  SingleLeague(100, 5);
  Store(0, 50);
  table->UpdateLeaderboard();
  std::map<const LeaderboardCompetitorElement*, int> wraps;
  // Holds the subscriptions beyond the loop that makes them, through the whole climb.
  std::vector<engine::Subscription> subscriptions;
  for (const RowParts& parts : rows)
    subscriptions.push_back(
        parts.row->SentToTop.Add([&](LeaderboardCompetitorElement& row) { ++wraps[&row]; }));
  bool done = false;
  table->PlayUpdateAnimation([&] { done = true; });
  ASSERT_LE(FramesUntil([&] { return done; }), 300);

  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(RowY(i), SlotY[size_t(i)], 1e-3f);
    EXPECT_EQ(rows[size_t(i)].row->Position, 48 + i - 5);
    EXPECT_EQ(wraps[rows[size_t(i)].row], i == 2 ? 0 : 1);
    EXPECT_FALSE(rows[size_t(i)].row->IsMoving());
    EXPECT_TRUE(rows[size_t(i)].background->maskable());
  }
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 45);
}

TEST_F(LeaderboardTest, ARowSentToTopGetsANewCompetitorFiveRanksBetter) {
  SingleLeague(100, 1);
  Store(0, 50);
  table->UpdateLeaderboard();
  // Reseeded after the update, so the competitor drawn during the wrap doesn't depend on how many
  // draws the layout used.
  engine::Random::InitState(99);
  // Plants a name and a flag that no draw can give while keeping the row's true rank, so a
  // replacement is sure to show.
  rows[4].row->SetData("Nobody", 52, "none");
  table->PlayUpdateAnimation(nullptr);
  // The row begins at -111, where it isn't moving yet either; a positive y tells that it has
  // wrapped.
  ASSERT_LE(FramesUntil([&] { return !rows[4].row->IsMoving() && RowY(4) > 0; }), 300);
  EXPECT_EQ(rows[4].row->Position, 47);
  EXPECT_TRUE(IsCompetitorName(rows[4].name->text()));
  EXPECT_NE(rows[4].flag->sprite(), "none");
}

// Ten places run in three stages: 0.5 s scaling the player up to 1.1, about 1.21 s of movement,
// and 0.5 s scaling back. The checks sample inside each stage and then the exact finishing frame.
TEST_F(LeaderboardTest, ClimbTimeline) {
  SingleLeague(100, 10);
  Store(0, 50);
  table->UpdateLeaderboard();
  const float moveTime = LeaderboardTableElement::GetMovementTime(10);
  LeaderboardCompetitorElement& player = *rows[2].row;
  int orderedAt = -1;
  int completedAt = -1;
  int frameCount = 0;
  std::vector<int> ranks;
  auto progress = table->ProgressUpdateCompleted.Add([&] { orderedAt = frameCount; });
  table->PlayUpdateAnimation([&] { completedAt = frameCount; });
  // The final place is stored when the animation starts, so it is kept even if the climb is never
  // watched to its end.
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 40);

  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frameCount;  // events of this frame see its number
      Frames(1);
      ranks.push_back(player.Position);
    }
  };
  // A quarter of a second is half of the scale-up, hence 1.05; the other rows wait until it is
  // over.
  step(15);
  EXPECT_NEAR(player.transform().localScale().x, 1.05f, 1e-4f);
  EXPECT_FALSE(rows[0].row->IsMoving());
  step(15);
  EXPECT_NEAR(player.transform().localScale().x, 1.1f, 1e-4f);
  step(1);
  EXPECT_TRUE(rows[0].row->IsMoving());
  // Frame 67 is about 0.62 s into the 1.21 s movement; the range around 45 leaves room for easing
  // and rounding.
  step(36);  // about halfway through the movement
  EXPECT_TRUE(rows[0].row->IsMoving());
  EXPECT_GE(player.Position, 43);
  EXPECT_LE(player.Position, 47);
  // Frame 112 lies between the end of the movement, near frame 103, and the end of the scale-back,
  // near frame 133.
  step(45);  // the movement is over, the scale back is running
  EXPECT_FALSE(rows[0].row->IsMoving());
  EXPECT_EQ(player.Position, 40);
  EXPECT_EQ(rows[2].rank->text(), "#40");
  EXPECT_EQ(orderedAt, -1);
  EXPECT_FALSE(rows[2].background->maskable());  // masked again only at the end

  step(200);
  // The 1.0 is the two half-second scalings. About 2.21 s times 60 is 132.6, so the end falls in
  // frame 133; the small subtraction keeps float error from pushing a whole number up a frame.
  const int expectedFrame = int(std::ceil((1.0f + moveTime) * 60 - 1e-3f));
  EXPECT_EQ(orderedAt, expectedFrame);
  EXPECT_EQ(completedAt, expectedFrame);
  EXPECT_FLOAT_EQ(player.transform().localScale().x, 1.0f);
  EXPECT_TRUE(rows[2].background->maskable());
  // The rank counted down one place at a time.
  for (size_t i = 1; i < ranks.size(); ++i)
    EXPECT_LE(ranks[i - 1] - ranks[i], 1) << i;
  EXPECT_EQ(frame->OrderingCompleted.count(), 0u);  // the table's one-shot handler is gone
}

// Reset takes effect at once: the positions are compared without running another frame.
TEST_F(LeaderboardTest, ResetPutsEveryRowBackWhereItWasCreated) {
  SingleLeague(100, 3);
  Store(0, 50);
  table->UpdateLeaderboard();
  bool done = false;
  table->PlayUpdateAnimation([&] { done = true; });
  ASSERT_LE(FramesUntil([&] { return done; }), 300);
  // Makes sure the climb really displaced a row, or the checks after Reset would prove nothing.
  EXPECT_NE(RowY(0), SlotY[0]);
  table->Reset();
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(RowY(i), SlotY[size_t(i)]);
}

TEST_F(LeaderboardTest, ARowAboveFirstPlaceIsHidden) {
  Store(2, 1);  // completed: the player first, nobody above
  table->UpdateLeaderboard();
  // The player, ranked 1, stands in row 1, which leaves rank 0 for the row above; no competitor
  // can hold it.
  EXPECT_EQ(rows[0].row->Position, 0);
  EXPECT_FALSE(rows[0].name->enabled());
  EXPECT_FALSE(rows[0].rank->enabled());
  EXPECT_FALSE(rows[0].background->enabled());
  EXPECT_FALSE(rows[0].flag->enabled());
  EXPECT_TRUE(rows[1].name->enabled());
  EXPECT_TRUE(rows[1].frame->enabled());
  EXPECT_EQ(rows[1].frame->sprite(), "frame_first");
  // A valid rank brings the same row back, so hiding isn't permanent.
  rows[0].row->SetData("Luke", 4, "flag_us");
  EXPECT_TRUE(rows[0].name->enabled());
  EXPECT_FALSE(rows[0].frame->enabled());  // a competitor's frame stays hidden
}

TEST_F(LeaderboardTest, AStoredLeagueOutsideTheListIsClamped) {
  // Index 7 with three leagues falls back to 2, the last one, and the climb then uses Gold's
  // bounds of 1 to 2.
  Store(7, 10);
  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 2);
  EXPECT_EQ(label->text(), "Gold LEAGUE");
  EXPECT_GE(table->ProgressAmount(), 1);
  EXPECT_LE(table->ProgressAmount(), 2);

  // The stat's -1 at a place other than first: the first league.
  Store(-1, 30);
  table->UpdateLeaderboard();
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0);
  EXPECT_EQ(table->PlayerCurrentPosition(), 30);
}

TEST_F(LeaderboardTest, NoLeaguesIsAnAuthoringError) {
  table->_leagueData.clear();
  Store(0, 10);
  engine::LogCapture logs;
  table->Initialize();
  table->UpdateLeaderboard();
  // Each of the two calls logs the error once and returns without touching the stored place.
  EXPECT_EQ(
      logs.Texts(engine::LogType::Error),
      std::vector<std::string>(
          2, "LeaderboardTableElement: no leagues in _leagueData; author at least one league."));
  EXPECT_EQ(PlayerData::LeaderboardPosition(), 10);
}

TEST_F(LeaderboardTest, TheSameSeedDrawsTheSameTable) {
  // Restores both the seed and the starting place, because either would alter what is drawn; the
  // result gathers the climb plus each row's name and flag.
  auto draw = [&] {
    engine::Random::InitState(5);
    Store(0, 80);
    table->UpdateLeaderboard();
    std::vector<std::string> seen{std::to_string(table->ProgressAmount())};
    for (const RowParts& parts : rows)
      seen.push_back(parts.name->text() + "/" + parts.flag->sprite());
    return seen;
  };
  EXPECT_EQ(draw(), draw());
}

}  // namespace
}  // namespace game::test
