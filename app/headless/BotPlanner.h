#pragma once
// BotPlanner: the autoplay bot's choices, from its skill and its own random source: the body it
// shapes for the contest, the load it puts on the bar, when it stops eating to drink, where it
// taps the dunk timing, how quickly it reacts, drags and taps.
//
// Skill 1 plays close to the best a finger can: for lifting a fit body with short limbs, a heavy
// but liftable bar, taps just slower than the game's 0.3 s tap cooldown; for eating a fat body
// (it digests fastest), drinking while one more bite still fits; for the dunk long legs (the
// widest green zone) and a tap well inside the zone. Skill 0 shapes a random body, picks a
// random load, taps slowly and irregularly, drinks too early or too late and taps the dunk
// early or late, so it loses now and then.
//
// Rules:
// - ChooseBody stays within the point budget: |fatFit| + |arm| + |leg| <= budget - 0.05 (the
//   popup refuses a total above the budget), each factor within [-1, 1]. Over the budget, the
//   factors the contest does not use shrink first.
// - ChooseLoad is a target total in (0, maxWeight * 1.1].
// - Every call draws from the one random source, so one seed gives one sequence of choices.
#include "app/headless/BotRandom.h"
#include "app/headless/LevelReport.h"

namespace app {

// When the eater lifts the finger to drink and when it holds again, as stomach fills (0..1).
struct EatingMarks {
  float release = 0.6f;
  float resume = 0.2f;
};

// Where in the green zone the dunk tap aims (0 its start, 1 its end) and how late the finger
// comes, in seconds (negative: early).
struct DunkAim {
  float zoneFraction = 0.5f;
  float lateSeconds = 0;
};

class BotPlanner {
 public:
  static constexpr float TapCooldown = 0.3f;  // the lifting match's minimum time between taps

  BotPlanner(BotRandom& random, float skill);

  float skill() const { return _skill; }

  BodyFigures ChooseBody(int budget, Contest contest = Contest::Lifting);
  int ChooseLoad(int maxWeight);
  EatingMarks ChooseEatingMarks();
  DunkAim ChooseDunkAim();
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
