/*
 * Opens a level by announcing it, setting its sky and calling back, and closes it by scheduling
 * the Completed event on the shared coroutine controller.
 */
#include "game/flow/LevelBehaviour.h"

#include <optional>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderSettings.h"
#include "framework/runtime/CoroutineController.h"
#include "game/flow/ConfettiBehaviour.h"

namespace game {

SC_REGISTER_COMPONENT(LevelBehaviour);

void LevelBehaviour::Fields(engine::FieldVisitor& f) {
  f("_skybox", _skybox);
}

std::shared_ptr<engine::Material> LevelBehaviour::skybox() const {
  return engine::MaterialLibrary::Resolve(_skybox);
}

void LevelBehaviour::Initialize(std::function<void()> onInitialized) {
  // Listeners run before this level's sky is set, so they must not rely on it.
  Started.Invoke();
  engine::RenderSettings::SetSkybox(skybox());
  if (onInitialized)
    onInitialized();
}

void LevelBehaviour::LevelCompleted(bool isSuccess, float delayTime) {
  if (isSuccess)
    ConfettiBehaviour::Launch();
  // The lambda captures only isSuccess and Completed is static, so the delayed raise does not
  // depend on this object still existing.
  framework::CoroutineController::DoAfterGivenTime(
      delayTime, [isSuccess] { Completed.Invoke(isSuccess); }, std::nullopt,
      /*overrideIfExists=*/false, /*ignoreTimeScale=*/true);
}

}  // namespace game
