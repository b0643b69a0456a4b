#pragma once
// SvgDocument: what the sprite library reads from an SVG's root element itself (nanosvg, behind
// SDL2_image, rasterises the rest).
//
// Rules:
// - size is the root's viewBox width and height, else its width and height attributes (plain
//   numbers or "px"); a root without either has no size and the file counts as malformed.
// - data-border="l b r t" holds four numbers; anything else in it is a problem.
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {

struct SvgDocument {
  Vector2 size{0.0f};
  Vector4 border{0.0f};

  // The root of `text`, or nothing with the reason in `problem`.
  static std::optional<SvgDocument> Parse(std::string_view text, std::string& problem);
};

}  // namespace engine
