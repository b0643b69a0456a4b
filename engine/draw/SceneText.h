#pragma once
// AppendTextMesh: a TextMesh as world quads, one per visible character, in the object's local
// XY plane (readable looking along its forward axis), placed by its anchor, alignment and line
// spacing. A line is characterSize x fontSize / 10 world units high (fontSize 0: 13, the
// default font's size), and advances come from the normal UI font. Glyph ink is not rasterised
// here: each character is a solid cell on the atlas's white texel in the text's colour.
#include <vector>

#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/render/TextMesh.h"

namespace engine {

void AppendTextMesh(const TextMesh& text, Atlas& atlas, std::vector<WorldQuad>& out);

}  // namespace engine
