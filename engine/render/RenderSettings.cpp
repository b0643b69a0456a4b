/*
 * Gives each engine its own set of look settings, created when first asked for. Accessors go
 * through current() on each call, so they follow a change of current engine. The registry only
 * finds a state again; the engine it is attached to keeps it alive.
 */
#include "engine/render/RenderSettings.h"

#include <vector>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// The engine pointer is only compared, never dereferenced, so it may dangle until its entry is
// erased. The weak reference tells when that has happened.
struct Registered {
  const Engine* engine;
  std::weak_ptr<RenderSettings::State> state;
};

std::vector<Registered>& registry() {
  static std::vector<Registered> entries;
  return entries;
}

}  // namespace

RenderSettings::State& RenderSettings::current() {
  // Used while no engine is current. Its values are not carried over to an engine created later.
  static State detached;
  Engine* engine = Engine::currentOrNull();
  if (!engine)
    return detached;
  auto& entries = registry();
  // An engine's state dies with it, so an expired entry also frees its address for a new engine.
  std::erase_if(entries, [](const Registered& r) { return r.state.expired(); });
  // Expired entries were just erased, so lock() gives a live state here.
  for (const Registered& r : entries)
    if (r.engine == engine)
      return *r.state.lock();
  auto state = std::make_shared<State>();
  entries.push_back({engine, state});
  // The registry's reference is weak and the local one ends on return, so this attachment is what
  // keeps the returned reference valid. Callers must not hold it beyond the engine's life.
  engine->Attach(state);
  return *state;
}

std::shared_ptr<Material> RenderSettings::skybox() {
  return current().skybox;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
  current().skybox = std::move(material);
}
Color RenderSettings::ambientLight() {
  return current().ambientLight;
}
void RenderSettings::SetAmbientLight(const Color& color) {
  current().ambientLight = color;
}
float RenderSettings::ambientIntensity() {
  return current().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float intensity) {
  current().ambientIntensity = intensity;
}
bool RenderSettings::fog() {
  return current().fog;
}
void RenderSettings::SetFog(bool enabled) {
  current().fog = enabled;
}
Color RenderSettings::fogColor() {
  return current().fogColor;
}
void RenderSettings::SetFogColor(const Color& color) {
  current().fogColor = color;
}
FogMode RenderSettings::fogMode() {
  return current().fogMode;
}
void RenderSettings::SetFogMode(FogMode mode) {
  current().fogMode = mode;
}
float RenderSettings::fogDensity() {
  return current().fogDensity;
}
void RenderSettings::SetFogDensity(float density) {
  current().fogDensity = density;
}
float RenderSettings::fogStartDistance() {
  return current().fogStartDistance;
}
void RenderSettings::SetFogStartDistance(float distance) {
  current().fogStartDistance = distance;
}
float RenderSettings::fogEndDistance() {
  return current().fogEndDistance;
}
void RenderSettings::SetFogEndDistance(float distance) {
  current().fogEndDistance = distance;
}

}  // namespace engine
