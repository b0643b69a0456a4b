#pragma once
// Helpers for the eating tests: an eating level instantiated on its own (no game scene: no fader,
// no hints, no popups) and ways to reach its parts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "game/minigames/eating/EatingAnimController.h"
#include "game/minigames/eating/EatingGameController.h"
#include "game/minigames/eating/FoodBehaviour.h"
#include "game/minigames/eating/FoodPileController.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {

class EatingLevelTest : public EngineTest {
 protected:
  // Instantiates "Levels/Level_Eating_<n>" and runs one frame so that it has started.
  game::EatingGameController& Load(int n = 1) {
    const engine::GameObject* level =
        engine::Resources::Load("Levels/Level_Eating_" + std::to_string(n));
    EXPECT_NE(level, nullptr) << engine::Resources::lastError();
    root = &engine::Object::Instantiate(*level);
    Frames(1);
    contest = root->GetComponent<game::EatingGameController>();
    EXPECT_NE(contest, nullptr);
    return *contest;
  }
  game::EatingAnimController& player() const { return *contest->PlayerEater(); }
  game::EatingAnimController& rival() const { return *contest->RivalEater(); }
  engine::GameObject& Part(const std::string& path) const {
    engine::Transform* part = root->transform().Find(path);
    EXPECT_NE(part, nullptr) << path;
    return part->gameObject();
  }
  // Leaves only the `keep` first children of a pile (before its first use).
  void TrimPile(const std::string& pile, int keep) {
    int index = 0;
    for (game::FoodBehaviour* food :
         Part("RealTable/" + pile).GetComponentsInChildren<game::FoodBehaviour>(true))
      if (index++ >= keep)
        engine::Object::DestroyImmediate(&food->gameObject());
  }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    return engine().loop().RunUntil(done, int(maxSeconds * 60));
  }
  // Seconds of game time until `done` (or -1 after maxSeconds).
  double TimeUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int frame = 0; frame <= int(maxSeconds * 60); ++frame) {
      if (done())
        return frame / 60.0;
      Frames(1);
    }
    return -1;
  }

  engine::GameObject* root = nullptr;
  game::EatingGameController* contest = nullptr;
};

}  // namespace sc::test
