#pragma once
// SpriteSource: where the UI extract finds a sprite by the name an Image authors. SpriteLibrary
// rasterises resources/Sprites/<name>.svg into the atlas; tests may hand in their own.
#include <string_view>

#include "engine/draw/Atlas.h"
#include "engine/math/Math.h"

namespace engine {

struct SpriteFrame {
  AtlasRegion region;
  Vector2 size{0.0f};     // the sprite's size in canvas pixels (its SVG size at UI scale 1)
  Vector4 border{0.0f};   // nine-slice borders in canvas pixels: left, bottom, right, top
  bool placeholder = false;  // no such sprite: the magenta placeholder
};

class SpriteSource {
 public:
  virtual ~SpriteSource() = default;
  virtual SpriteFrame Get(std::string_view name) = 0;
};

}  // namespace engine
