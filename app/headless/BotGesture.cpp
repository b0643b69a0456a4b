/*
 * Keeps a queue of finger steps: Tap, Drag and Wait append at the back, and PlayFrame takes one
 * from the front per call.
 */
#include "app/headless/BotGesture.h"

#include <algorithm>

namespace app {

void BotGesture::Tap(engine::Vector2 point) {
  _steps.push_back({Kind::Press, point});
  _steps.push_back({Kind::Release, point});
}

void BotGesture::Drag(engine::Vector2 from, engine::Vector2 to, int frames, int holdFrames) {
  _steps.push_back({Kind::Press, from});
  const int moves = std::max(frames, 1);
  // i starts at 1 because the press already sits at from; with 4 moves they land at 1/4, 2/4, 3/4
  // and 4/4 of the path, the last exactly on to.
  for (int i = 1; i <= moves; ++i)
    _steps.push_back({Kind::Move, from + (to - from) * (float(i) / float(moves))});
  Wait(holdFrames);
  _steps.push_back({Kind::Release, to});
}

void BotGesture::Wait(int frames) {
  for (int i = 0; i < frames; ++i)
    _steps.push_back({Kind::Wait, {0, 0}});
}

bool BotGesture::PlayFrame(BotFinger& finger) {
  if (_steps.empty())
    return false;
  const Step step = _steps.front();
  _steps.pop_front();
  switch (step.kind) {
    case Kind::Press:
      finger.Press(step.point);
      break;
    case Kind::Move:
      finger.MoveTo(step.point);
      break;
    case Kind::Release:
      // The step's point plays no part here: the finger lifts where it is.
      finger.Release();
      break;
    case Kind::Wait:
      break;
  }
  return true;
}

void BotGesture::Clear(BotFinger& finger) {
  _steps.clear();
  finger.Cancel();
}

}  // namespace app
