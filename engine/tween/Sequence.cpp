/*
 * Passes each building step to the current TweenManager and returns the same Sequence, so calls
 * can be chained. With no manager the step is dropped and the chain still goes on. Given positions
 * and intervals go through Seconds first, while Append and Join pass 0 and rely on their
 * StepPlace.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TweenManager* Manager() {
  return TweenManager::currentIfMade();
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
  if (TweenManager* m = Manager())
    m->AddStep(*this, 0, tween, TweenManager::StepPlace::Append);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (TweenManager* m = Manager())
    m->AddStep(*this, 0, tween, TweenManager::StepPlace::Join);
  return *this;
}

Sequence& Sequence::Insert(float atPosition, Tween tween) {
  if (TweenManager* m = Manager())
    m->AddStep(*this, TweenManager::Seconds(atPosition), tween, TweenManager::StepPlace::Insert);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager* m = Manager())
    m->AddInterval(*this, TweenManager::Seconds(seconds), false);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenManager* m = Manager())
    m->AddInterval(*this, TweenManager::Seconds(seconds), true);
  return *this;
}

// The last flag tells the two callback steps apart: true appends, false goes by the position. With
// no manager the callback is destroyed without running.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenManager* m = Manager())
    m->AddCallbackStep(*this, 0, std::move(callback), true);
  return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
  if (TweenManager* m = Manager())
    m->AddCallbackStep(*this, TweenManager::Seconds(atPosition), std::move(callback), false);
  return *this;
}

}  // namespace engine
