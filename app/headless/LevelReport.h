#pragma once
// Contest: which of the three mini-games a level holds.
// LevelReport: what one played level came to, and its one-line text.
// RunSummary: the totals of a run, and its closing line.
//
// Line formats (fields separated by single spaces, numbers in the C locale), one line each:
//   level 3 Lifting_1 lifting player(fatfit 0.80 arm -1.00 leg -1.00)
//     rival(fatfit 0.75 arm -0.40 leg -0.60) won bars 80/60 player lifted rival dropped
//     coins 153 wallet 612 league Bronze 34 12.40s
//   level 4 Eating_1 eating player(...) rival(...) lost bites 9/11 fainted player
//     coins 120 wallet 732 league Bronze 30 21.15s
//   level 5 SlamDunk_1 slamdunk player(...) rival(...) won pin 7.12 zone (6.75, 8.45)
//     player dunked coins 140 wallet 872 league Bronze 26 9.80s
//   summary levels 6 won 4 lost 2 coins 903 final-level 5 league Bronze 20 game 74.20s wall 0.83s
// The figures after the result are the contest's deciding ones: the bar weights and lifts
// (player/rival); the bites of each eater and who fainted (none, player, rival, both); the pin
// value at the tap ("none" without a tap) and the open green zone ("none" when no timing popup
// showed), then whether the player dunked or fell. A level of no known contest has none.
// Body factors, pin and zone have 2 decimals, seconds 2. A league name with spaces keeps them
// (it is followed by the place, a number). The wall time comes last so that runs can be
// compared without it.
#include <optional>
#include <string>

namespace app {

enum class Contest { Unknown, Lifting, Eating, SlamDunk };

const char* ToString(Contest contest);

// The three body factors of one contestant, each in [-1, 1].
struct BodyFigures {
  float fatFit = 0;
  float arm = 0;
  float leg = 0;
};

// How a lifter's match ended: none (still lifting or never started), lifted, dropped.
enum class LiftOutcome { None = 0, Lifted = 1, Dropped = 2 };

const char* ToString(LiftOutcome outcome);

// The eating contest's figures: food taken by each eater, and who fainted.
struct EatingFigures {
  int playerBites = 0;
  int rivalBites = 0;
  bool playerFainted = false;
  bool rivalFainted = false;
};

// The slam-dunk contest's figures: where the pin stopped at the player's tap, the green zone
// (exclusive bounds) of the timing popup, and the player's result.
struct DunkFigures {
  std::optional<float> pin;
  std::optional<float> zoneMin;  // with zoneMax: set when the timing popup showed
  float zoneMax = 0;
  bool dunked = false;
};

struct LevelReport {
  int level = 0;          // the player's level when it started
  std::string levelName;  // the level-list entry, e.g. "Lifting_1"
  Contest contest = Contest::Unknown;
  BodyFigures player;
  BodyFigures rival;
  bool won = false;
  int playerBar = 0;
  int rivalBar = 0;
  LiftOutcome playerLift = LiftOutcome::None;
  LiftOutcome rivalLift = LiftOutcome::None;
  EatingFigures eating;
  DunkFigures dunk;
  int coins = 0;   // paid into the wallet by the game-over panel
  int wallet = 0;  // after the payment
  std::string league;
  int place = 0;
  double gameSeconds = 0;  // from GameStarted to GameEnded

  std::string ToLine() const;
  // The deciding figures of the contest, without surrounding spaces ("" for Unknown).
  std::string ContestFigures() const;
};

struct RunSummary {
  int levels = 0;
  int won = 0;
  int lost = 0;
  int coins = 0;
  int finalLevel = 0;
  std::string league;
  int place = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;

  std::string ToLine() const;
};

}  // namespace app
