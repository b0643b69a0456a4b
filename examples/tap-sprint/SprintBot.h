#pragma once
// SprintBot: the headless player. It presses what a finger would, through the engine's pointer
// input at the button's place on the screen: RUN, then TAP! every few frames while the race is
// on, then AGAIN on the result popup, for a given number of races.
#include <cstdint>
#include <random>

#include "engine/core/Event.h"

namespace engine {
class Engine;
}

namespace tapsprint {

class SprintBot {
 public:
  // The bot's pace changes from race to race, from `seed`: 10 to 15 taps a second of game time,
  // so it wins some races and loses others.
  SprintBot(engine::Engine& engine, uint32_t seed);

  // Before each frame.
  void Act();
  int racesEnded() const { return _racesEnded; }

 private:
  engine::Engine& _engine;
  std::minstd_rand _pace;
  float _tapsPerSecond = 12.0f;
  float _nextTap = 0.0f;
  int _racesEnded = 0;
  engine::Subscription _raceEnded;
};

}  // namespace tapsprint
