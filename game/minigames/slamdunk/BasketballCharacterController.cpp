/*
 * Plays a star effect when a fall is announced, on the component whose own character data has the
 * Character type.
 */
#include "game/minigames/slamdunk/BasketballCharacterController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterData.h"
#include "game/minigames/slamdunk/BasketballAnimationController.h"

namespace game {

SC_REGISTER_COMPONENT(BasketballCharacterController);

void BasketballCharacterController::Fields(engine::FieldVisitor& f) {
  f("_characterData", _characterData);
  f("_starParticleSystem", _starParticleSystem);
}

void BasketballCharacterController::OnEnable() {
  _fallCompleted =
      BasketballAnimationController::FallAnimCompleted.Add([this] { OnFallAnimCompleted(); });
}

void BasketballCharacterController::OnDisable() {
  _fallCompleted.Remove();
}

void BasketballCharacterController::OnFallAnimCompleted() {
  const game::CharacterData* data = _characterData.get();
  // FallAnimCompleted is static, so each enabled instance hears a fall no matter which athlete
  // raised it. This check keeps instances with another character type quiet, and missing data
  // counts as no match.
  if (!data || data->CharacterType() != game::CharacterData::CharacterTypes::Character)
    return;
  if (engine::ParticleSystem* stars = _starParticleSystem.get()) {
    // The stars may be authored hidden until they are needed.
    stars->gameObject().SetActive(true);
    stars->Play();
  }
}

}  // namespace game
