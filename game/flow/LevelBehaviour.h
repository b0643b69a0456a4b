#pragma once
// LevelBehaviour: the root component of every level template; the mini-game inside ends its
// match through LevelCompleted.
//
// Rules:
// - Initialize raises Started, sets the scene's sky to _skybox (a MaterialLibrary token; "" or an
//   unknown name leaves no sky), then runs onInitialized (if given).
// - LevelCompleted launches the confetti at once on success, then raises Completed(isSuccess)
//   delayTime seconds of real time later (unaffected by the time scale). Each call raises once.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"

namespace engine {
class Material;
}

namespace game {

class LevelBehaviour : public engine::MonoBehaviour {
 public:
  static inline engine::OwnedEvent<LevelBehaviour> Started;
  static inline engine::OwnedEvent<LevelBehaviour, bool> Completed;

  void Fields(engine::FieldVisitor& f) override;

  void Initialize(std::function<void()> onInitialized);
  void LevelCompleted(bool isSuccess, float delayTime);

  // The level's sky material (resolved from _skybox), or null.
  std::shared_ptr<engine::Material> skybox() const;

 private:
  std::string _skybox;
};

}  // namespace game
