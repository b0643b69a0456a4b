/*
 * Switches over the gestures without a default; a value such as 7 falls past it and prints as "7".
 */
#include "game/flow/TutorialType.h"

namespace game {

std::string ToString(TutorialType type) {
  switch (type) {
    case TutorialType::Tap:
      return "Tap";
    case TutorialType::Drag:
      return "Drag";
    case TutorialType::Hold:
      return "Hold";
  }
  return std::to_string(int(type));
}

}  // namespace game
