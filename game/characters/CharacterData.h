#pragma once
// CharacterData: the shared data of one contestant kind (player or rival): its type, the arrow
// shown over the player and the flags a rival draws from.
//
// Rules:
// - GetName: Character -> "YOU"; any other type -> a uniformly random entry of the 20 rival
//   names, drawn anew on every call (engine::Random).
// - GetSprite: Character -> _arrow; any other -> the flag of a random country code of
//   _countryFlagsContainer; "" without a container (logged).
#include <array>
#include <string>
#include <string_view>

#include "engine/core/FieldVisitor.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class CountryFlagsContainer;

class CharacterData : public engine::MonoBehaviour {
 public:
  enum class CharacterTypes { Character = 0, OpponentCharacter = 1 };
  static constexpr engine::EnumName kCharacterTypesNames[] = {{"Character", 0},
                                                              {"OpponentCharacter", 1}};
  friend constexpr engine::EnumNames FieldEnumNames(CharacterTypes) {
    return {kCharacterTypesNames};
  }

  static constexpr const char* PlayerName = "YOU";
  static constexpr std::array<std::string_view, 20> _names = {
      "Luke",   "Marianna", "Wilson",     "Annabel", "Marshall", "Dawson",   "Anderson",
      "Jake",   "Ainsley",  "Jacqueline", "Pierre",  "Princess", "Ireland",  "Sam",
      "Maximo", "David",    "Hannah",     "Kristin", "Lia",      "Christine"};

  void Fields(engine::FieldVisitor& f) override;

  CharacterTypes CharacterType() const { return _characterType; }
  void SetCharacterType(CharacterTypes type) { _characterType = type; }
  std::string GetName(CharacterTypes type) const;
  std::string GetSprite(CharacterTypes type) const;

 private:
  CharacterTypes _characterType = CharacterTypes::Character;
  std::string _arrow;
  engine::Ref<CountryFlagsContainer> _countryFlagsContainer;
};

}  // namespace game
