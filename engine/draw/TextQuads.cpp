#include "engine/draw/TextQuads.h"

#include "engine/ui/FontLibrary.h"

namespace engine {

namespace {

bool TextStyleNameHas(const Font& font, std::string_view word) {
  return font.styleName().find(word) != std::string::npos;
}

}  // namespace

LocalQuad GlyphLocalQuad(const CachedGlyph& glyph, Vector2 pen) {
  const Vector2 topLeft = pen + glyph.bearing;
  const Vector2 low(topLeft.x, topLeft.y - glyph.size.y);
  const Vector2 high(topLeft.x + glyph.size.x, topLeft.y);
  const AtlasRegion& r = glyph.region;
  return {{low, {high.x, low.y}, high, {low.x, high.y}},
          {{r.uvMin.x, r.uvMax.y}, r.uvMax, {r.uvMax.x, r.uvMin.y}, r.uvMin}};
}

void BuildTextQuads(Text& text, GlyphCache& glyphs, std::vector<GlyphQuad>& out) {
  const TextLayout& layout = text.layout();
  const ParsedText& parsed = text.parsed();
  for (const LaidOutGlyph& laid : layout.glyphs) {
    const TextStyle& style = parsed.runs[size_t(laid.run)].style;
    const Font* font = FontLibrary::Get(FontStyle((style.bold ? 1 : 0) | (style.italic ? 2 : 0)));
    if (!font)
      return;
    // The library falls back to the regular face when a styled one is missing.
    const bool fakeBold = style.bold && !TextStyleNameHas(*font, "Bold");
    const bool fakeItalic =
        style.italic && !TextStyleNameHas(*font, "Oblique") && !TextStyleNameHas(*font, "Italic");
    const CachedGlyph& glyph = glyphs.Get(*font, style.size, laid.character, fakeBold, fakeItalic);
    if (glyph.empty)
      continue;
    const Vector2 lineTop = text.LineOrigin(laid.line);
    const float baseline = lineTop.y - layout.lines[size_t(laid.line)].ascender;
    out.push_back(
        {GlyphLocalQuad(glyph, {lineTop.x + laid.x, baseline}), style.color, glyph.region.page});
  }
}

}  // namespace engine
