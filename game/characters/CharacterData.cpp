/*
 * Supplies the name and picture for a contestant: fixed ones for the player, and for other types a
 * fresh random draw on each call.
 */
#include "game/characters/CharacterData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/math/Random.h"
#include "game/screens/CountryFlagsContainer.h"

SC_REGISTER_COMPONENT(game::CharacterData);

namespace game {

void CharacterData::Fields(engine::FieldVisitor& f) {
  f("_characterType", _characterType);
  f("_arrow", _arrow);
  f("_countryFlagsContainer", _countryFlagsContainer);
}

std::string CharacterData::GetName(CharacterTypes type) const {
  if (type == CharacterTypes::Character)
    return PlayerName;
  // The list size is passed as the upper bound, so the index relies on Range leaving that bound
  // out.
  return std::string(_names[size_t(engine::Random::Range(0, int(_names.size())))]);
}

std::string CharacterData::GetSprite(CharacterTypes type) const {
  if (type == CharacterTypes::Character)
    return _arrow;
  const CountryFlagsContainer* flags = _countryFlagsContainer.get();
  if (!flags) {
    engine::Debug::LogError("CharacterData '" + name() + "': no country flags container");
    return "";
  }
  // Drawn independently of GetName, so a rival's flag has no link to its name.
  return flags->GetFlag(flags->GetRandomCountryCode());
}

}  // namespace game
