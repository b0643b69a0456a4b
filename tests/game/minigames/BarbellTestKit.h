#pragma once
// BarbellTestKit: a scene with a barbell and weight plates made from the authored templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {

// Instantiates the template at `path` as a root at `position` (its components wake there).
inline engine::GameObject& SpawnTemplate(const std::string& path, engine::Vector3 position) {
  const engine::GameObject* authored = engine::Resources::Load(path);
  EXPECT_TRUE(authored) << engine::Resources::lastError();
  engine::GameObject& spot = engine::GameObject::Create(path + " spot");
  spot.transform().SetPosition(position);
  engine::GameObject& copy = engine::Object::Instantiate(*authored, &spot.transform());
  copy.transform().SetParent(nullptr, true);
  engine::Object::DestroyImmediate(&spot);
  return copy;
}

class BarbellTest : public EngineTest {
 protected:
  BarbellTest() {
    bar = SpawnTemplate("Props/Barbell", {0, 1, 0}).GetComponent<game::BarbellController>();
    weights = bar->OnWeightChanged.Add([this](int total) { totals.push_back(total); });
    Frames(1);
    totals.clear();
  }

  game::WeightPlateBehaviour* Plate(int weight, engine::Vector3 at = {-3, 1, 0}) {
    return SpawnTemplate("Props/Plate_" + std::to_string(weight), at)
        .GetComponent<game::WeightPlateBehaviour>();
  }
  // A plate placed on the bar and kinematic, as a release over a sleeve leaves it.
  game::WeightPlateBehaviour* Place(int weight, game::Side side) {
    game::WeightPlateBehaviour* plate = Plate(weight);
    bar->AddWeight(plate, side);
    return plate;
  }
  float LocalX(const game::WeightPlateBehaviour* plate) const {
    return plate->transform().localPosition().x;
  }
  // A static floor whose top is at y = 0.
  void Floor() {
    engine::GameObject& floor = engine::GameObject::Create("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
  }

  game::BarbellController* bar = nullptr;
  std::vector<int> totals;
  engine::Subscription weights;
};

}  // namespace sc::test
