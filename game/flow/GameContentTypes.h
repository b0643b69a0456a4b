#pragma once
// GameContentTypes: the content types the game's own screens are registered under.
#include <string>

namespace game {

struct GameContentTypes {
  static inline const std::string GameOverPanel{"GameOverPanel"};
  static inline const std::string InGamePanel{"InGamePanel"};
  static inline const std::string LoadingPanel{"LoadingPanel"};
  static inline const std::string CharCustomization{"CharCustomization"};
  static inline const std::string WeightSelectionOverlay{"WeightSelectionOverlay"};
  static inline const std::string BasketballGamePopUp{"BasketballGamePopUp"};
};

}  // namespace game
