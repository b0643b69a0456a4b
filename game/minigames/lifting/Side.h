#pragma once
// Side: the sleeve of a barbell a plate sits on.
namespace game {

enum class Side { Left = 0, Right = 1 };

// The other sleeve.
constexpr Side Opposite(Side side) {
  return side == Side::Left ? Side::Right : Side::Left;
}

}  // namespace game
