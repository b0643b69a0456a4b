/*
 * Runs once, in Start, and lays out the tag from character data: the text is set first because its
 * measured width decides where the image goes. Without character data it logs an error and changes
 * nothing; without a text the width counts as 0.
 */
#include "game/minigames/eating/EatingGameRivalTitleController.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterData.h"

namespace game {

SC_REGISTER_COMPONENT(EatingGameRivalTitleController);

void EatingGameRivalTitleController::Fields(engine::FieldVisitor& f) {
  f("_characterData", _characterData);
  f("_nameText", _nameText);
  f("_image", _image);
  f("_flagWidth", _flagWidth);
}

void EatingGameRivalTitleController::Start() {
  CharacterData* data = _characterData.get();
  if (!data) {
    engine::Debug::LogError(name() + ": EatingGameRivalTitleController: no character data");
    return;
  }
  const CharacterData::CharacterTypes type = data->CharacterType();
  float width = 0;
  if (engine::Text* label = _nameText.get()) {
    label->SetText(data->GetName(type));
    width = label->preferredWidth();
  }
  engine::Image* image = _image.get();
  if (!image)
    return;
  if (engine::RectTransform* rect = image->GetComponent<engine::RectTransform>()) {
    const engine::Vector2 at = rect->anchoredPosition();
    // Half of the combined width to the left of the anchor: a text 0.5 wide with a flag width of
    // 0.1 gives x = -0.3.
    rect->SetAnchoredPosition({-(width + _flagWidth) / 2, at.y});
  }
  const std::string sprite = data->GetSprite(type);
  // An empty sprite name leaves the image's sprite and enabled state as they were.
  if (!sprite.empty()) {
    image->SetEnabled(true);
    image->SetSprite(sprite);
  }
}

}  // namespace game
