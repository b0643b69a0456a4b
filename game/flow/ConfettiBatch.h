#pragma once
// ConfettiBatch: particle systems fired together after a delay, one step of a confetti launch.
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace game {

struct ConfettiBatch {
  std::vector<engine::Ref<engine::ParticleSystem>> Confettis;
  float Delay = 0;  // seconds of game time waited before the batch fires

  void Fields(engine::FieldVisitor& f) {
    f("Confettis", Confettis);
    f("Delay", Delay);
  }
};

}  // namespace game
