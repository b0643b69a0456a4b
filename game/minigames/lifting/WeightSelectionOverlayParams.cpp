/*
 * Carries the body factor and level weight to the weight-selection overlay, on top of the common
 * overlay options that are passed straight to the base class.
 */
#include "game/minigames/lifting/WeightSelectionOverlayParams.h"

#include <string>
#include <utility>

namespace game {

WeightSelectionOverlayParams::WeightSelectionOverlayParams(std::string contentType,
                                                           float fatFitFactor, int levelWeight,
                                                           bool ignoreCloseButton,
                                                           bool showBackgroundImage,
                                                           bool animationEnabled)
    : framework::OverlayParams(std::move(contentType), ignoreCloseButton, showBackgroundImage,
                               animationEnabled),
      FatFitFactor(fatFitFactor),
      LevelWeight(levelWeight) {}

// Leaves out the close-button, background and animation flags. std::to_string prints the factor
// with six decimals, so 0.5 appears as 0.500000.
std::string WeightSelectionOverlayParams::ToString() const {
  return "WeightSelectionOverlayParams(ContentType=" + ContentType +
         ", FatFitFactor=" + std::to_string(FatFitFactor) +
         ", LevelWeight=" + std::to_string(LevelWeight) + ")";
}

}  // namespace game
