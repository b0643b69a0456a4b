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
  // The bot's pace changes from race to race, from `seed`: it taps every 4 to 6 frames (60
  // frames a second), so it wins some races and loses others.
  SprintBot(engine::Engine& engine, uint32_t seed);

  // Before each frame.
  void Act();
  int racesEnded() const { return _racesEnded; }

 private:
  engine::Engine& _engine;
  std::minstd_rand _pace;
  int _framesPerTap = 5;
  int _frame = 0;
  int _racesEnded = 0;
  engine::Subscription _raceEnded;
};

}  // namespace tapsprint
