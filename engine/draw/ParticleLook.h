#pragma once
// ParticleLook: how a ParticleSystem's particles move and look when drawn. The system simulates
// counts only; each live particle's age, emission ordinal and the system's randomSeed give it a
// launch direction inside a cone about the emitter's forward axis, a speed, a spin, a size and
// a colour (one of the system's startColors, else of the palette), and it flies under gravity with
// air drag. Everything is a pure function of those values: the same seed draws the same particles.
#include <vector>

#include "engine/draw/DrawList.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

struct ParticleLook {
  float speedMin = 5, speedMax = 9;  // world units per second at launch
  float spreadDegrees = 25;          // half angle of the launch cone
  Vector3 gravity{0, -9.81f, 0};
  float drag = 1.6f;  // per second: confetti flutters down slowly
  float sizeMin = 0.07f, sizeMax = 0.13f;
  float spinMax = 540;        // degrees per second, either way
  float fadeFraction = 0.2f;  // of the lifetime, at its end
  std::vector<Color> palette = {{0.98f, 0.26f, 0.36f, 1}, {1.0f, 0.78f, 0.16f, 1},
                                {0.22f, 0.78f, 0.42f, 1}, {0.20f, 0.60f, 1.0f, 1},
                                {0.72f, 0.38f, 0.95f, 1}, {1.0f, 0.55f, 0.20f, 1}};

  // Appends the live particles of `system` as seen now.
  void Append(const ParticleSystem& system, std::vector<ParticleDraw>& out) const;
};

}  // namespace engine
