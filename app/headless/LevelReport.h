#pragma once
// LevelReport: what one played level came to, and its one-line text.
// RunSummary: the totals of a run, and its closing line.
//
// Line formats (fields separated by single spaces, numbers in the C locale):
//   level 3 Lifting_1 lifting player(fatfit 0.80 arm -1.00 leg -1.00)
//     rival(fatfit 0.75 arm -0.40 leg -0.60) won bars 80/60 player lifted rival dropped
//     coins 153 wallet 612 league Bronze 34 12.40s                          (one line)
//   summary levels 6 won 4 lost 2 coins 903 final-level 5 league Bronze 20 game 74.20s wall 0.83s
// Body factors have 2 decimals, seconds 2. A league name with spaces keeps them (it is followed
// by the place, a number). The wall time comes last so that runs can be compared without it.
#include <string>

namespace app {

// The three body factors of one contestant, each in [-1, 1].
struct BodyFigures {
  float fatFit = 0;
  float arm = 0;
  float leg = 0;
};

// How a lifter's match ended: none (still lifting or never started), lifted, dropped.
enum class LiftOutcome { None = 0, Lifted = 1, Dropped = 2 };

const char* ToString(LiftOutcome outcome);

struct LevelReport {
  int level = 0;          // the player's level when it started
  std::string levelName;  // the level-list entry, e.g. "Lifting_1"
  std::string contest;    // "lifting"
  BodyFigures player;
  BodyFigures rival;
  bool won = false;
  int playerBar = 0;
  int rivalBar = 0;
  LiftOutcome playerLift = LiftOutcome::None;
  LiftOutcome rivalLift = LiftOutcome::None;
  int coins = 0;   // paid into the wallet by the game-over panel
  int wallet = 0;  // after the payment
  std::string league;
  int place = 0;
  double gameSeconds = 0;  // from GameStarted to GameEnded

  std::string ToLine() const;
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
