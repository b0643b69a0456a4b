#pragma once
// ContestScene: which contest a level holds, told by the mini-game controller under its root.
//
// Rules:
// - Of(level) looks through the level's children (inactive ones too) for the lifting, eating
//   and slam-dunk controllers; a level with none is Unknown.
// - CurrentLevel is the level the game flow is playing now, or null between levels.
#include "app/headless/LevelReport.h"

namespace game {
class LevelBehaviour;
}  // namespace game

namespace app {

class ContestScene {
 public:
  static Contest Of(const game::LevelBehaviour& level);
  static game::LevelBehaviour* CurrentLevel();
};

}  // namespace app
