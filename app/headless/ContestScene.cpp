/*
 * Tells contests apart by searching a level's object tree for one mini-game controller after
 * another, and finds the running level through the game flow's singleton.
 */
#include "app/headless/ContestScene.h"

#include "engine/core/GameObject.h"
#include "game/flow/InGameController.h"
#include "game/flow/LevelBehaviour.h"
#include "game/minigames/eating/EatingGameController.h"
#include "game/minigames/lifting/WeightLiftGameController.h"
#include "game/minigames/slamdunk/BasketballGameController.h"

namespace app {

Contest ContestScene::Of(const game::LevelBehaviour& level) {
  const engine::GameObject& root = level.gameObject();
  // The first match wins, so the order of these tests decides should a level hold two controllers.
  if (root.GetComponentInChildren<game::WeightLiftGameController>(true))
    return Contest::Lifting;
  if (root.GetComponentInChildren<game::EatingGameController>(true))
    return Contest::Eating;
  if (root.GetComponentInChildren<game::BasketballGameController>(true))
    return Contest::SlamDunk;
  return Contest::Unknown;
}

game::LevelBehaviour* ContestScene::CurrentLevel() {
  const game::InGameController* flow = game::InGameController::Instance();
  // Null also covers a scene without a flow controller.
  return flow ? flow->CurrentLevel() : nullptr;
}

}  // namespace app
