#pragma once
// RenderSettings: the scene-wide look of the current engine: sky material, ambient light, fog.
//
// Rules:
// - The values belong to Engine::current() (each engine, each test starts from the defaults:
//   no skybox, ambient (0.212, 0.227, 0.259), fog off, exponential-squared density 0.01, linear
//   from 0 to 300, fog colour (0.5, 0.5, 0.5)). With no engine they live in one process-wide
//   set.
// - The sky material is shared, not copied: changing it changes what the sky shows.
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
 public:
  static std::shared_ptr<Material> skybox();
  static void SetSkybox(std::shared_ptr<Material> material);
  static Color ambientLight();
  static void SetAmbientLight(const Color& color);
  static float ambientIntensity();
  static void SetAmbientIntensity(float intensity);

  static bool fog();
  static void SetFog(bool enabled);
  static Color fogColor();
  static void SetFogColor(const Color& color);
  static FogMode fogMode();
  static void SetFogMode(FogMode mode);
  static float fogDensity();
  static void SetFogDensity(float density);
  static float fogStartDistance();
  static void SetFogStartDistance(float distance);
  static float fogEndDistance();
  static void SetFogEndDistance(float distance);

  // An engine's values: its RenderSettings subsystem.
  struct State : Subsystem {
    static constexpr SubsystemSlot kSlot = SubsystemSlot::RenderSettings;
    State() = default;
    explicit State(Engine&) {}
    std::string_view name() const override { return "RenderSettings"; }

    std::shared_ptr<Material> skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
  };
  // The current engine's values (the front end's renderer reads them all at once).
  static State& current();
};

}  // namespace engine
