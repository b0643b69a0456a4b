#pragma once
// TutorialType: the gesture a tutorial hint teaches.
#include <string>

namespace game {

enum class TutorialType {
  Tap = 0,
  Drag = 1,
  Hold = 2,
};

// The enumerator's name ("Tap"), or its number for a value outside the enumeration.
std::string ToString(TutorialType type);

}  // namespace game
