#pragma once
// Shared fixture for tween tests: an engine on a 1/60 s manual clock, past its first frame (whose
// delta is 0), so that every later frame moves time by exactly 1/60 s.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {

class TweenTest : public EngineTest {
 protected:
  void SetUp() override { Frames(1); }

  static constexpr double kFrame = 1.0 / 60.0;

  // Records callback names in the order they fire.
  std::vector<std::string> calls;
  std::function<void()> Record(std::string name) {
    return [this, name] { calls.push_back(name); };
  }
};

}  // namespace sc::test
