#pragma once
// SpriteLibrary: the sprites an Image names, from resources/Sprites/<name>.svg ("UI/ButtonGreen"
// is Sprites/UI/ButtonGreen.svg), rasterised into the atlas for the UI scale.
//
// Rules:
// - `scale` is target pixels per canvas pixel (1 at the 1080 x 1920 reference). A sprite is
//   rasterised once, on first Get, to its SVG size times scale, and added to the atlas under
//   "<name>@<scale>" as RGBA8 with straight (not premultiplied) alpha, rows top to bottom.
// - The SVG size is the root's viewBox (else its width and height) in canvas pixels. The root's
//   data-border="l b r t" gives the nine-slice borders in canvas pixels (none: 0 0 0 0).
// - "" is no sprite: the atlas' white texel, for plain rectangles.
// - A name whose file is missing, leaves the resources folder or does not rasterise gives the
//   magenta placeholder and logs one error naming the file; the name is not tried again.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/draw/Atlas.h"
#include "engine/draw/SpriteSource.h"

namespace engine {

class SpriteLibrary final : public SpriteSource {
 public:
  // `atlas` must outlive the library; `root` is the resources folder.
  SpriteLibrary(Atlas& atlas, float scale, std::filesystem::path root);
  SpriteLibrary(Atlas& atlas, float scale);  // at Resources::root()

  SpriteFrame Get(std::string_view name) override;
  float scale() const { return _scale; }

  // The atlas key of a sprite at a scale: "coin@1.5".
  static std::string Key(std::string_view name, float scale);

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  SpriteFrame Load(std::string_view name);
  SpriteFrame Placeholder(std::string_view problem);

  Atlas& _atlas;
  float _scale;
  std::filesystem::path _root;
  std::unordered_map<std::string, SpriteFrame, NameHash, std::equal_to<>> _frames;
};

}  // namespace engine
