#pragma once
// BotGesture: a scripted finger movement (press, moves, waits, release), played one step per
// frame on a BotFinger.
//
// Rules:
// - Steps run in the order added, one per PlayFrame call; Wait(n) takes n frames.
// - Tap is a press and, the next frame, a release at the same point (a tap spans two frames, as
//   on a phone). Drag presses, moves in `frames` even steps (the finger's path is straight) and
//   rests `holdFrames` frames before the release, so triggers see the dragged object arrive.
// - Clear drops what is left; a finger that is down then lifts without a click (Cancel).
#include <deque>

#include "app/headless/BotFinger.h"
#include "engine/math/Math.h"

namespace app {

class BotGesture {
 public:
  void Tap(engine::Vector2 point);
  void Drag(engine::Vector2 from, engine::Vector2 to, int frames, int holdFrames);
  void Wait(int frames);

  // Plays the next step; false when nothing was left.
  bool PlayFrame(BotFinger& finger);
  bool empty() const { return _steps.empty(); }
  void Clear(BotFinger& finger);

 private:
  enum class Kind { Press, Move, Release, Wait };
  struct Step {
    Kind kind;
    engine::Vector2 point;
  };

  std::deque<Step> _steps;
};

}  // namespace app
