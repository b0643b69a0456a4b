#pragma once
// MaterialTint: recolours a group of renderers with one colour property (a level's way to give
// the rival another outfit than the player's).
//
// Rules: on Awake, when _color is set, every distinct material among _renderers' slots is copied
// once ("<name> (Instance)"), the copy gets _color in _property ("_Color" by default) and takes
// the original's place in those renderers only. Without _color nothing changes.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Renderer;
}  // namespace engine

namespace game {

class MaterialTint : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  const std::optional<engine::Color>& Color() const { return _color; }

 private:
  std::vector<engine::Ref<engine::Renderer>> _renderers;
  std::optional<engine::Color> _color;
  std::string _property = "_Color";
};

}  // namespace game
