#pragma once
// GameOverPanelParams: what the level flow hands the game-over panel: the result, the base coin
// reward and the callback the panel runs when its reward sequence has ended.
//
// Rules:
// - EarnedCoin -1 asks the panel to choose the reward itself.
// - The content type is always GameContentTypes::GameOverPanel.
#include <functional>

#include "framework/navigation/PanelParams.h"

namespace game {

class GameOverPanelParams : public framework::PanelParamsOf<GameOverPanelParams> {
 public:
  GameOverPanelParams(bool isSuccess, int earnedCoin, std::function<void()> onCompleted);

  bool IsSuccess = false;
  int EarnedCoin = 0;
  std::function<void()> OnCompleted;
};

}  // namespace game
