#pragma once
// BotEater: the autoplay bot in the eating contest: the finger held down eats bite after bite,
// lifted it drinks; it watches the stomach bar of the player's eater to switch between them.
//
// Rules:
// - Start begins the contest; the first press comes after a reaction delay. Act once per frame
//   afterwards with what the screen shows of the player's eater; it presses or lifts the finger
//   at most once per frame.
// - Holding: once the bar reaches the planned release mark, the finger lifts (after a reaction
//   delay), so that the eater drinks after the bite in hand.
// - Lifted: once the bar is down to the planned resume mark, the finger presses again (after a
//   reaction delay); new marks are drawn for every round.
// - A press the game did not take (no bite for a while, nothing in hand, not drinking) is
//   lifted and pressed again, as a player taps again when nothing happens.
// - Stop lifts the finger and ends the play; so does an eater that fainted or whose contest
//   ended (or a missing view: the eater is gone).
#include <optional>

#include "app/headless/BotFinger.h"
#include "app/headless/BotPlanner.h"
#include "engine/math/Math.h"

namespace app {

// What the bot sees of the player's eater in a frame.
struct EaterView {
  float fill = 0;     // the stomach bar, 0..1
  int bites = 0;      // the eaten count on the label
  bool busy = false;  // a bite in hand or the bottle at the mouth
  bool over = false;  // fainted, or the contest has ended
};

class BotEater {
 public:
  static constexpr double UntakenPressSeconds = 3.0;

  BotEater(BotPlanner& planner, BotFinger& finger) : _planner(planner), _finger(finger) {}

  void Start(const EaterView& eater, engine::Vector2 point, double now);
  void Act(const std::optional<EaterView>& eater, double now);
  void Stop();

  bool active() const { return _active; }
  int holds() const { return _holds; }
  int releases() const { return _releases; }
  const EatingMarks& marks() const { return _marks; }

 private:
  void Press(double now);
  void Release();

  BotPlanner& _planner;
  BotFinger& _finger;
  engine::Vector2 _point{0, 0};
  EatingMarks _marks;
  bool _active = false;
  bool _wantDown = false;    // the decision made, carried out once the reaction time is over
  double _actAt = 0;         // when the pending decision is carried out
  double _lastProgress = 0;  // last time the eater took a bite or was busy
  int _lastBites = 0;
  int _holds = 0;
  int _releases = 0;
};

}  // namespace app
