#pragma once
// EatingGameRivalTitleController: the name tag over an athlete at the eating table: its name,
// centred, with the flag (or arrow) image just left of it.
//
// Rules (Start): the name is CharacterData::GetName of the data's own type; the image's
// anchored x becomes -(preferred text width + _flagWidth) / 2 (y kept); when the data yields a
// sprite the image shows it and is enabled. A missing image skips the flag.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class CharacterData;

class EatingGameRivalTitleController final : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  engine::Text* NameText() const { return _nameText.get(); }
  engine::Image* FlagImage() const { return _image.get(); }
  float FlagWidth() const { return _flagWidth; }

 private:
  engine::Ref<CharacterData> _characterData;
  engine::Ref<engine::Text> _nameText;
  engine::Ref<engine::Image> _image;
  float _flagWidth = 0.1f;
};

}  // namespace game
