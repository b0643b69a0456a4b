#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace engine {

SC_REGISTER_SUBSYSTEM(RenderSettings::State);

RenderSettings::State& RenderSettings::current() {
  static State detached;
  Engine* engine = Engine::currentOrNull();
  return engine ? engine->subsystem<State>() : detached;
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
