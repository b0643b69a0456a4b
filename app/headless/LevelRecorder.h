#pragma once
// LevelRecorder: follows the level loop through the game's own events and writes a LevelReport
// for every level that ends.
//
// Rules:
// - GameStarted opens a report (the player's level, the level-list entry, the wallet before).
// - The level's first Completed takes what only the level object knows (both bodies, both bar
//   weights, who lifted or dropped), while the level still exists.
// - GameEnded closes it: result, coins paid (wallet growth since GameStarted), wallet, league and
//   place, game seconds; the finished report goes to the callback.
// - A GameEnded without a GameStarted is ignored.
#include <functional>
#include <optional>

#include "app/headless/LevelReport.h"
#include "engine/core/Event.h"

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

 private:
  void OnGameStarted();
  void OnLevelCompleted();
  void OnGameEnded(bool success);
  void ReadLevel(const game::LevelBehaviour& level, LevelReport& report) const;
  static std::string LeagueName(int index);

  ReportHandler _onReport;
  std::optional<LevelReport> _current;
  bool _levelRead = false;
  int _walletBefore = 0;
  double _startTime = 0;
  double _clockStart = 0;
  int _levelsEnded = 0;
  engine::Subscription _gameStarted;
  engine::Subscription _levelCompleted;
  engine::Subscription _gameEnded;
};

}  // namespace app
