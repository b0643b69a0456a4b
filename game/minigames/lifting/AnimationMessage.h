#pragma once
// AnimationMessage: one named message of an animator state, sent at a normalized state time.
#include <string>

namespace game {

struct AnimationMessage {
  std::string Message;
  float Time = 0;       // normalized state time, 0..1
  bool Repeat = false;  // sent again in every later cycle of a looping state
  bool Invoked = false;

  template <class V>
  void Fields(V& v) {
    v("Message", Message);
    v("Time", Time);
    v("Repeat", Repeat);
    v("Invoked", Invoked);
  }
};

}  // namespace game
