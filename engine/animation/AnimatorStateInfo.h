#pragma once
// AnimatorStateInfo: what a layer's current (or next) state is and how far it has played.
//
// Rules:
// - normalizedTime is played time / length: it keeps growing past 1 (for looping states the
//   integer part counts the loops, the fraction is the position in the current one).
// - A default-made info (no state) has every hash 0 and IsName false for every name.
#include <string>

namespace engine {

struct AnimatorStateInfo {
  int shortNameHash = 0;  // Animator::StringToHash(name)
  int fullPathHash = 0;   // Animator::StringToHash(layerName + "." + name)
  float normalizedTime = 0;
  float length = 0;
  float speed = 1;
  bool loop = false;

  // True when `name` is the state's name or its full path ("Base Layer.Idle").
  bool IsName(const std::string& name) const;
};

}  // namespace engine
