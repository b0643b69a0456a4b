#pragma once
// Sequence: a tween made of other tweens and callbacks laid out on one timeline. Made with
// DOTween::Sequence(); a Sequence is a Tween (loops, delay, ease-free timing, callbacks, kill).
//
// Rules:
// - Append puts a tween after everything so far; Join starts it with the previous Append or
//   Insert; Insert places it at a time; intervals push the timeline. A nested tween's own delay
//   moves its place on the timeline; its loops must be finite (infinite loops play once, logged).
// - A tween can belong to one Sequence only, and only before it has started; steps are added
//   before the Sequence starts (later additions are refused with a log line).
// - The Sequence drives its tweens by position: a tween is not touched before the timeline
//   reaches it, reads its start values then, and is left at its end once passed. Callbacks fire
//   when the timeline passes their time (also going backwards in a yoyo loop).
// - Time left over when one tween ends flows into the next: a chain does not lose a frame per step.
// - The timeline itself runs linearly: SetEase on a Sequence has no effect (ease its tweens).
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence() = default;  // inert

  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float atPosition, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atPosition, std::function<void()> callback);

 private:
  friend class TweenManager;
  Sequence(uint32_t slot, uint32_t uid) : Tween(slot, uid) {}
};

}  // namespace engine
