#pragma once
// EngineTest: a fresh Engine on a manual clock (1/60 s per frame) for each test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"

namespace sc::test {

inline constexpr double FrameSeconds = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
 protected:
  engine::Engine& engine() { return *_engine; }
  engine::ManualClock& clock() { return *_clock; }
  void Frames(int n) { _engine->loop().Run(n); }
  void Seconds(double seconds) { Frames(int(seconds / _clock->step() + 0.5)); }

 private:
  engine::ManualClock* _clock = nullptr;
  std::unique_ptr<engine::Engine> _engine = [this] {
    auto clock = std::make_unique<engine::ManualClock>(FrameSeconds);
    _clock = clock.get();
    return std::make_unique<engine::Engine>(std::move(clock));
  }();
};

}  // namespace sc::test
