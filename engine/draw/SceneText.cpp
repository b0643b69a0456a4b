#include "engine/draw/SceneText.h"

#include "engine/draw/ReadableSide.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/draw/TextQuads.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RichText.h"

namespace engine {

namespace {

constexpr int kDefaultFontSize = 13;
constexpr float kFallbackAdvance = 0.55f;  // of the em, when no font can be opened

struct TextCell {
  char32_t character;
  float x0, x1;
  int line;
};

// The quad of one character in the text block's plane, pen at (x, baseline); false: no ink.
bool TextCellQuad(const TextCell& cell, float x, float y0, float y1, float baseline,
                  const Font* font, float em, GlyphCache& glyphs, LocalQuad& quad, int& page) {
  if (!font) {
    const Vector2 white = glyphs.atlas().whiteUv();
    page = 0;
    quad = {{{x + cell.x0, y0}, {x + cell.x1, y0}, {x + cell.x1, y1}, {x + cell.x0, y1}},
            {white, white, white, white}};
    return true;
  }
  const CachedGlyph& glyph = glyphs.Get(*font, em, cell.character);
  if (glyph.empty)
    return false;
  page = glyph.region.page;
  quad = GlyphLocalQuad(glyph, {x + cell.x0, baseline});
  return true;
}

}  // namespace

void AppendTextMesh(const TextMesh& text, GlyphCache& glyphs, const DrawCamera& camera,
                    std::vector<WorldQuad>& out) {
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
      cells.push_back({c, pen, pen + advance, int(lineWidths.size()) - 1});
    pen += advance;
  }
  const float width = *std::max_element(lineWidths.begin(), lineWidths.end());
  const float height = lineHeight * float(lineWidths.size());
  // TextAnchor runs upper, middle, lower rows of left, centre, right.
  const int anchor = int(text.anchor());
  const float left = -float(anchor % 3) * width / 2;
  const float top = float(anchor / 3) * height / 2;
  const float ascent = font ? font->Ascender(em) : em;
  const float descent = font ? -font->Descender(em) : 0;
  const float aboveBaseline = ascent + descent > 0 ? ascent / (ascent + descent) : 1;

  const Matrix4x4 plane = text.transform().localToWorldMatrix();
  const Matrix4x4 world = ReadableReflection(camera, plane) * plane;
  for (const TextCell& cell : cells) {
    const float slack = width - lineWidths[size_t(cell.line)];
    const float x = left + float(int(text.alignment())) * slack / 2;
    const float y1 = top - lineHeight * float(cell.line), y0 = y1 - lineHeight;
    const float baseline = y1 - lineHeight * aboveBaseline;
    WorldQuad quad;
    LocalQuad local;
    if (!TextCellQuad(cell, x, y0, y1, baseline, font, em, glyphs, local, quad.page))
      continue;
    quad.id = text.gameObject().GetInstanceID();
    quad.color = text.color();
    for (int k = 0; k < 4; ++k) {
      quad.position[k] = Vector3(world * Vector4(local.position[k], 0, 1));
      quad.uv[k] = local.uv[k];
    }
    out.push_back(quad);
  }
}

}  // namespace engine
