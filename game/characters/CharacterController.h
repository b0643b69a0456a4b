#pragma once
// CharacterController: the name plate of one contestant: "YOU" (and the arrow) for the player, a
// random name (and flag) for a rival, chosen anew each time the plate is enabled.
//
// Rules: on enable, a character type other than 0 or 1 logs the error
// "CharacterController: character type 7 is out of range (0..1)" (an argument-out-of-range
// error) and leaves the plate as it was; so does a plate without CharacterData ("no character
// data"). The picture is optional.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class TextMesh;
}  // namespace engine

namespace game {

class CharacterData;

class CharacterController : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;

  game::CharacterData* CharacterData() const { return _characterData.get(); }
  engine::TextMesh* NameText() const { return _nameText.get(); }
  engine::Image* Image() const { return _image.get(); }

 private:
  engine::Ref<game::CharacterData> _characterData;
  engine::Ref<engine::TextMesh> _nameText;
  engine::Ref<engine::Image> _image;
};

}  // namespace game
