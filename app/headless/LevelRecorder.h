#pragma once
// LevelRecorder: follows the level loop through the game's own events and writes a LevelReport
// for every level that ends.
//
// Rules:
// - GameStarted opens a report (the player's level, the level-list entry, the wallet before).
// - The level's first Completed takes what only the level object knows, while the level still
//   exists: the contest, both bodies and its deciding figures (bar weights and lifts; bites and
//   faints; the tapped pin value, the player's dunk and, when the timing popup opened during the
//   level, its green zone).
// - GameEnded closes it: result, coins paid (wallet growth since GameStarted), wallet, league and
//   place, game seconds; the finished report goes to the callback.
// - A GameEnded without a GameStarted is ignored.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/headless/LevelReport.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {
class LevelBehaviour;
}  // namespace game

namespace app {

class LevelRecorder {
 public:
  using ReportHandler = std::function<void(const LevelReport&)>;

  explicit LevelRecorder(ReportHandler onReport);
  ~LevelRecorder();
  LevelRecorder(const LevelRecorder&) = delete;
  LevelRecorder& operator=(const LevelRecorder&) = delete;

  bool inLevel() const { return _current.has_value(); }
  int levelsEnded() const { return _levelsEnded; }
  // Game time when the current level started (or the last one ended).
  double levelClockStart() const { return _clockStart; }
  // The player's league name and place. A player with no league yet (a first run before its
  // first game-over panel) stands where the league table will seed them: last in league 0.
  static std::pair<std::string, int> LeagueStanding();

 private:
  void OnGameStarted();
  void OnLevelCompleted();
  void OnGameEnded(bool success);
  void ReadLevel(const game::LevelBehaviour& level, LevelReport& report) const;
  void ReadDunk(const engine::GameObject& root, DunkFigures& dunk) const;
  void WatchPopups();
  static std::string LeagueName(int index);

  ReportHandler _onReport;
  std::optional<LevelReport> _current;
  bool _levelRead = false;
  int _walletBefore = 0;
  double _startTime = 0;
  double _clockStart = 0;
  int _levelsEnded = 0;
  bool _timingPopupOpened = false;  // the dunk timing popup opened during this level
  engine::Subscription _gameStarted;
  engine::Subscription _levelCompleted;
  engine::Subscription _gameEnded;
  engine::Subscription _popupOpening;
  const void* _watchedPopups = nullptr;  // only compared, never followed
};

}  // namespace app
