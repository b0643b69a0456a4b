#pragma once
// GlyphCache: the glyphs of the UI's fonts rasterised by FreeType into the Atlas, with the
// bitmap's placement, so that text drawn from a TextLayout puts each glyph's ink where the
// layout measured its pen.
//
// Rules:
// - Glyphs are rendered unhinted (the layout measures unhinted advances) at `size * uiScale`
//   pixels per em, then drawn at 1 / uiScale so they stay `size` canvas pixels high.
// - A glyph is keyed by font file, pixel size, character and synthetic style; the same key gives
//   the same atlas region.
// - Synthetic bold and italic (an embolden and a slant of the outline) are for when the font
//   library fell back to a face without that style; the layout then measured the plain face's
//   advances, so a synthetic glyph's ink may reach a little past its advance.
// - Characters without ink (spaces) give an empty glyph and take no atlas room.
// - After Atlas::Clear, call Clear (the cached regions are gone).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/draw/Atlas.h"
#include "engine/math/Math.h"

namespace engine {

class Font;

struct CachedGlyph {
  AtlasRegion region;
  Vector2 bearing{0.0f};  // canvas pixels from the pen on the baseline to the ink's top-left, +y up
  Vector2 size{0.0f};     // the ink's size in canvas pixels
  bool empty = true;
};

class GlyphCache {
 public:
  explicit GlyphCache(Atlas& atlas, float uiScale = 1);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // `size` in canvas pixels per em.
  const CachedGlyph& Get(const Font& font, float size, char32_t character,
                         bool syntheticBold = false, bool syntheticItalic = false);

  float uiScale() const { return _uiScale; }
  // A new scale rasterises glyphs again (under new keys) as they are asked for.
  void SetUiScale(float scale);
  Atlas& atlas() { return _atlas; }
  void Clear();

 private:
  struct Faces;
  struct Key {
    const Font* font;
    int pixels64;  // pixel size in 1/64ths
    char32_t character;
    int synthetic;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  CachedGlyph Rasterise(const Font& font, const Key& key);

  Atlas& _atlas;
  float _uiScale;
  std::unique_ptr<Faces> _faces;
  std::unordered_map<Key, CachedGlyph, KeyHash> _glyphs;
};

}  // namespace engine
