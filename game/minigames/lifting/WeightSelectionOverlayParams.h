#pragma once
// WeightSelectionOverlayParams: opens the weight-selection overlay for a body and a level weight;
// the player's maximum is LevelWeight + ceil(FatFitFactor x 20).
#include <string>

#include "framework/navigation/OverlayParams.h"

namespace game {

class WeightSelectionOverlayParams : public framework::OverlayParams {
 public:
  WeightSelectionOverlayParams(std::string contentType, float fatFitFactor, int levelWeight,
                               bool ignoreCloseButton, bool showBackgroundImage,
                               bool animationEnabled);

  std::string ToString() const override;

  float FatFitFactor = 0;
  int LevelWeight = 0;
};

}  // namespace game
