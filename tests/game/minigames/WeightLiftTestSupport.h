#pragma once
// Helpers for the lifting tests: barbells loaded from the authored templates with a given total,
// and a lifter of either kind holding one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/Resources.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"

namespace sc::test {

// Instantiates "Props/Barbell" at `position` and loads it with plates on the left (each mirrored)
// so that TotalWeight() is `total` (a multiple of 10, at most 200).
inline game::BarbellController& MakeBar(int total, engine::Vector3 position,
                                        const std::string& name = "Bar") {
  const engine::GameObject* barTemplate = engine::Resources::Load("Props/Barbell");
  EXPECT_NE(barTemplate, nullptr) << engine::Resources::lastError();
  engine::GameObject& bar = engine::Object::Instantiate(*barTemplate);
  bar.SetName(name);
  bar.transform().SetPosition(position);
  auto* controller = bar.GetComponent<game::BarbellController>();
  EXPECT_NE(controller, nullptr);
  int pairs = total / 2;
  for (int plateWeight : {20, 10, 5}) {
    while (pairs >= plateWeight) {
      const engine::GameObject* plateTemplate =
          engine::Resources::Load("Props/Plate_" + std::to_string(plateWeight));
      EXPECT_NE(plateTemplate, nullptr) << engine::Resources::lastError();
      if (!plateTemplate)
        return *controller;
      engine::GameObject& plate = engine::Object::Instantiate(*plateTemplate);
      controller->AddWeight(plate.GetComponent<game::WeightPlateBehaviour>(), game::Side::Left);
      pairs -= plateWeight;
    }
  }
  EXPECT_EQ(controller->TotalWeight(), total);
  return *controller;
}

}  // namespace sc::test
