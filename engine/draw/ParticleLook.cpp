#include "engine/draw/ParticleLook.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

namespace {

// A well-mixed 32-bit value for (seed, ordinal, channel).
uint32_t ParticleHash(uint32_t seed, uint64_t ordinal, uint32_t channel) {
  uint64_t x =
      (uint64_t(seed) << 32) ^ (ordinal * 0x9E3779B97F4A7C15ull) ^ (uint64_t(channel) << 7);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return uint32_t(x);
}

float Unit(uint32_t seed, uint64_t ordinal, uint32_t channel) {
  return float(ParticleHash(seed, ordinal, channel) >> 8) / float(1u << 24);
}

}  // namespace

void ParticleLook::Append(const ParticleSystem& system, std::vector<ParticleDraw>& out) const {
  const Transform& transform = system.transform();
  const Vector3 origin = transform.position();
  const Quaternion rotation = transform.rotation();
  const uint32_t seed = system.randomSeed();
  const float lifetime = system.startLifetime();
  const std::vector<Color>& colors = system.startColors().empty() ? palette : system.startColors();
  for (int i = 0; i < system.particleCount(); ++i) {
    const uint64_t n = system.particleOrdinal(i);
    const auto age = float(system.particleAge(i));
    // A direction in the cone about +Z, uniform over the cap's area.
    const float cosSpread = std::cos(spreadDegrees * Mathf::Deg2Rad);
    const float z = 1 - Unit(seed, n, 0) * (1 - cosSpread);
    const float around = Unit(seed, n, 1) * 2 * Mathf::PI;
    const float ring = std::sqrt(std::fmax(0.0f, 1 - z * z));
    const Vector3 direction =
        rotation * Vector3(ring * std::cos(around), ring * std::sin(around), z);
    const Vector3 velocity = direction * Mathf::Lerp(speedMin, speedMax, Unit(seed, n, 2));
    // Linear drag in closed form: the velocity relaxes towards gravity / drag.
    const Vector3 terminal = gravity / drag;
    const float relaxed = (1 - std::exp(-drag * age)) / drag;
    ParticleDraw draw;
    draw.id = system.gameObject().GetInstanceID();
    draw.position = origin + (velocity - terminal) * relaxed + terminal * age;
    draw.size = Mathf::Lerp(sizeMin, sizeMax, Unit(seed, n, 3));
    draw.rotation = Unit(seed, n, 4) * 360 + (Unit(seed, n, 5) * 2 - 1) * spinMax * age;
    draw.color = colors.empty() ? Color::white()
                                : colors[ParticleHash(seed, n, 6) % uint32_t(colors.size())];
    const float left = lifetime - age, fade = fadeFraction * lifetime;
    if (fade > 0 && left < fade)
      draw.color.a *= std::fmax(0.0f, left / fade);
    out.push_back(draw);
  }
}

}  // namespace engine
