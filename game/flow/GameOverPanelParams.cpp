/*
 * Fills the parameters for the game-over panel, fixing the content type in the base so that
 * callers supply only the outcome.
 */
#include "game/flow/GameOverPanelParams.h"

#include <utility>

#include "game/flow/GameContentTypes.h"

namespace game {

GameOverPanelParams::GameOverPanelParams(bool isSuccess, int earnedCoin,
                                         std::function<void()> onCompleted)
    : PanelParamsOf(GameContentTypes::GameOverPanel),
      IsSuccess(isSuccess),
      EarnedCoin(earnedCoin),
      OnCompleted(std::move(onCompleted)) {}

}  // namespace game
