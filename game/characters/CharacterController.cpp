/*
 * Fills a contestant's name plate on enable, asking the character data for both the text and the
 * picture that match its type.
 */
#include "game/characters/CharacterController.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "game/characters/CharacterData.h"

SC_REGISTER_COMPONENT(game::CharacterController);

namespace game {

void CharacterController::Fields(engine::FieldVisitor& f) {
  f("_characterData", _characterData);
  f("_nameText", _nameText);
  f("_image", _image);
}

void CharacterController::OnEnable() {
  // The type is qualified because the accessor of the same name hides it inside this class.
  const game::CharacterData* data = _characterData.get();
  if (!data) {
    engine::Debug::LogError("CharacterController '" + name() + "': no character data");
    return;
  }
  const auto type = data->CharacterType();
  const int number = int(type);
  // Checked before either part is written, so a bad type cannot leave a new name beside an old
  // picture.
  if (number != int(CharacterData::CharacterTypes::Character) &&
      number != int(CharacterData::CharacterTypes::OpponentCharacter)) {
    engine::Debug::LogError("CharacterController: character type " + std::to_string(number) +
                            " is out of range (0..1)");
    return;
  }
  if (engine::TextMesh* text = _nameText.get())
    text->SetText(data->GetName(type));
  if (engine::Image* image = _image.get())
    image->SetSprite(data->GetSprite(type));
}

}  // namespace game
