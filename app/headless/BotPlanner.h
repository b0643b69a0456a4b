#pragma once
// BotPlanner: the autoplay bot's choices, from its skill and its own random source: the body it
// shapes, the load it puts on the bar, how quickly it reacts, drags and taps.
//
// Skill 1 plays close to the best a finger can (a fit body with short limbs, a heavy but
// liftable bar, taps just slower than the game's 0.3 s tap cooldown); skill 0 shapes a random
// body, picks a random load and taps slowly and irregularly, so it loses now and then.
//
// Rules:
// - ChooseBody stays within the point budget: |fatFit| + |arm| + |leg| <= budget - 0.05 (the
//   popup refuses a total above the budget), each factor within [-1, 1].
// - ChooseLoad is a target total in (0, maxWeight * 1.1].
// - Every call draws from the one random source, so one seed gives one sequence of choices.
#include "app/headless/BotRandom.h"
#include "app/headless/LevelReport.h"

namespace app {

class BotPlanner {
 public:
  static constexpr float TapCooldown = 0.3f;  // the lifting match's minimum time between taps

  BotPlanner(BotRandom& random, float skill);

  float skill() const { return _skill; }

  BodyFigures ChooseBody(int budget);
  int ChooseLoad(int maxWeight);
  // Seconds between seeing a control and touching it.
  float ReactionDelay();
  // Frames a drag takes from press to release.
  int DragFrames();
  // Seconds from one tap to the next while lifting.
  float NextTapInterval();
  // Pixels of sloppiness of a touch.
  float Jitter();

 private:
  BotRandom& _random;
  float _skill;
};

}  // namespace app
