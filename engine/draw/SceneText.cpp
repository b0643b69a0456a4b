#include "engine/draw/SceneText.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RichText.h"

namespace engine {

namespace {

constexpr int kDefaultFontSize = 13;
constexpr float kFallbackAdvance = 0.55f;  // of the em, when no font can be opened

struct TextCell {
  float x0, x1;
  int line;
};

}  // namespace

void AppendTextMesh(const TextMesh& text, Atlas& atlas, std::vector<WorldQuad>& out) {
  const Font* font = FontLibrary::Get(FontStyle::Normal);
  const float em =
      text.characterSize() * float(text.fontSize() > 0 ? text.fontSize() : kDefaultFontSize) / 10;
  const float lineHeight = em * text.lineSpacing();
  const std::u32string characters = RichText::DecodeUtf8(text.text());

  std::vector<TextCell> cells;
  std::vector<float> lineWidths{0};
  for (char32_t c : characters) {
    if (c == U'\n') {
      lineWidths.push_back(0);
      continue;
    }
    float& pen = lineWidths.back();
    const float advance = font ? font->Advance(c, em) : kFallbackAdvance * em;
    if (c != U' ' && c != U'\t')
      cells.push_back({pen, pen + advance, int(lineWidths.size()) - 1});
    pen += advance;
  }
  const float width = *std::max_element(lineWidths.begin(), lineWidths.end());
  const float height = lineHeight * float(lineWidths.size());
  // TextAnchor runs upper, middle, lower rows of left, centre, right.
  const int anchor = int(text.anchor());
  const float left = -float(anchor % 3) * width / 2;
  const float top = float(anchor / 3) * height / 2;

  const Matrix4x4 world = text.transform().localToWorldMatrix();
  const Vector2 white = atlas.whiteUv();
  for (const TextCell& cell : cells) {
    const float slack = width - lineWidths[size_t(cell.line)];
    const float x = left + float(int(text.alignment())) * slack / 2;
    const float y1 = top - lineHeight * float(cell.line), y0 = y1 - lineHeight;
    const Vector2 corners[4] = {
        {x + cell.x0, y0}, {x + cell.x1, y0}, {x + cell.x1, y1}, {x + cell.x0, y1}};
    WorldQuad quad;
    quad.id = text.gameObject().GetInstanceID();
    quad.color = text.color();
    for (int k = 0; k < 4; ++k) {
      quad.position[k] = Vector3(world * Vector4(corners[k], 0, 1));
      quad.uv[k] = white;
    }
    out.push_back(quad);
  }
}

}  // namespace engine
