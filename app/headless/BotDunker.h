#pragma once
// BotDunker: the autoplay bot in the slam-dunk contest: one tap when the timing popup's pin is
// where it aims in the green zone; a slow or hasty finger comes late or early and misses.
//
// Rules:
// - Start when the run begins (the customization confirmed); Act once per frame with what the
//   open timing popup shows (nothing while none shows). It taps once per contest, through the
//   gesture.
// - The aim (a point of the zone and a lateness) comes from the planner when the popup is first
//   seen. The pin's speed is measured from frame to frame; the tap goes in the first frame in
//   which the pin is at the aimed value, which is the value it stops at (the press is heard in
//   the next frame's input, before the pin moves again).
// - A pin that stops before the tap (it ran to its end) ends the play without a tap.
// - Without a popup (the player bar switched off) it taps once the run is surely over.
#include "app/headless/BotGesture.h"
#include "app/headless/BotPlanner.h"
#include "engine/math/Math.h"

#include <optional>

namespace app {

// What the bot sees of the timing popup in a frame.
struct TimingView {
  float pin = 0;
  float zoneMin = 0;  // the green zone, bounds excluded
  float zoneMax = 0;
  bool moving = true;  // false before the sweep starts and once the pin has stopped
};

class BotDunker {
 public:
  // The run takes 5 s after the fade; a player without a timing bar taps after it.
  static constexpr double TapWithoutPopupAfter = 8.0;

  BotDunker(BotPlanner& planner, BotGesture& gesture) : _planner(planner), _gesture(gesture) {}

  // `point` is where the finger will tap.
  void Start(engine::Vector2 point, double now);
  // Returns true when it tapped in this frame.
  bool Act(const std::optional<TimingView>& timing, double now);
  void Stop() { _active = false; }

  bool active() const { return _active; }
  bool tapped() const { return _tapped; }
  // The pin value the tap aimed at (valid once aimed).
  float aimedValue() const { return _aimedValue; }

 private:
  bool Tap();

  BotPlanner& _planner;
  BotGesture& _gesture;
  engine::Vector2 _point{0, 0};
  bool _active = false;
  bool _tapped = false;
  bool _aimed = false;
  DunkAim _aim;
  float _aimedValue = 0;
  double _startedAt = 0;
  bool _hasLast = false;
  float _lastValue = 0;
  double _lastTime = 0;
  float _speed = 0;  // pin units per second
};

}  // namespace app
