#pragma once
// BasketballCharacterController: the stars over the player's head after a fall.
//
// Rules: while enabled it listens to BasketballAnimationController::FallAnimCompleted and plays
// _starParticleSystem when _characterData is the player's.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace game {

class CharacterData;

class BasketballCharacterController final : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void OnFallAnimCompleted();

  engine::ParticleSystem* StarParticleSystem() const { return _starParticleSystem.get(); }
  game::CharacterData* CharacterData() const { return _characterData.get(); }

 private:
  engine::Ref<game::CharacterData> _characterData;
  engine::Ref<engine::ParticleSystem> _starParticleSystem;
  engine::Subscription _fallCompleted;
};

}  // namespace game
