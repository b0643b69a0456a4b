#include "engine/draw/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

constexpr int kSyntheticBold = 1;
constexpr int kSyntheticItalic = 2;
// FreeType's own oblique slant (FT_GlyphSlot_Oblique), about 12 degrees.
constexpr FT_Fixed kSlant = 0x0366A;

}  // namespace

// The cache opens its own faces of the font files: Font keeps its FreeType face private and only
// measures, and one face per file serves every size.
struct GlyphCache::Faces {
  struct Face {
    FT_Face face = nullptr;
    int pixels64 = 0;
  };
  FT_Library library = nullptr;
  std::unordered_map<std::string, Face> byPath;

  Faces() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      Debug::LogError("GlyphCache: FreeType could not be initialised");
    }
  }
  ~Faces() {
    for (auto& [path, face] : byPath)
      if (face.face)
        FT_Done_Face(face.face);
    if (library)
      FT_Done_FreeType(library);
  }

  // The face at the pixel size, or null (logged once per file) when it cannot be opened.
  FT_Face Open(const std::string& path, int pixels64) {
    auto [it, added] = byPath.try_emplace(path);
    Face& face = it->second;
    if (added && library && FT_New_Face(library, path.c_str(), 0, &face.face) != 0) {
      face.face = nullptr;
      Debug::LogError("GlyphCache: cannot open font file " + path);
    }
    if (face.face && face.pixels64 != pixels64) {
      if (FT_Set_Char_Size(face.face, 0, pixels64, 72, 72) != 0)
        return nullptr;
      face.pixels64 = pixels64;
    }
    return face.face;
  }
};

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
  size_t hash = std::hash<const void*>()(key.font);
  hash = hash * 1000003u ^ std::hash<int>()(key.pixels64);
  hash = hash * 1000003u ^ std::hash<char32_t>()(key.character);
  return hash * 1000003u ^ std::hash<int>()(key.synthetic);
}

GlyphCache::GlyphCache(Atlas& atlas, float uiScale)
    : _atlas(atlas), _uiScale(uiScale > 0 ? uiScale : 1), _faces(std::make_unique<Faces>()) {}

GlyphCache::~GlyphCache() = default;

void GlyphCache::SetUiScale(float scale) {
  if (scale > 0)
    _uiScale = scale;
}

void GlyphCache::Clear() {
  _glyphs.clear();
}

const CachedGlyph& GlyphCache::Get(const Font& font, float size, char32_t character,
                                   bool syntheticBold, bool syntheticItalic) {
  const Key key{&font, int(std::lround(double(size) * double(_uiScale) * 64.0)), character,
                (syntheticBold ? kSyntheticBold : 0) | (syntheticItalic ? kSyntheticItalic : 0)};
  if (const auto found = _glyphs.find(key); found != _glyphs.end())
    return found->second;
  return _glyphs.emplace(key, Rasterise(font, key)).first->second;
}

CachedGlyph GlyphCache::Rasterise(const Font& font, const Key& key) {
  CachedGlyph glyph;
  FT_Face face = key.pixels64 > 0 ? _faces->Open(font.path(), key.pixels64) : nullptr;
  if (!face)
    return glyph;
  const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(key.character));
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
    return glyph;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (key.synthetic & kSyntheticBold)
      FT_Outline_Embolden(&slot->outline, key.pixels64 / 24);
    if (key.synthetic & kSyntheticItalic) {
      FT_Matrix slant{0x10000, kSlant, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &slant);
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int width = int(bitmap.width);
  const int height = int(bitmap.rows);
  if (width <= 0 || height <= 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    return glyph;
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] =
          bitmap.buffer[std::ptrdiff_t(y) * bitmap.pitch + x];
  const std::string atlasKey = "glyph:" + font.path() + ":" + std::to_string(key.pixels64) + ":" +
                               std::to_string(uint32_t(key.character)) + ":" +
                               std::to_string(key.synthetic);
  glyph.region = _atlas.Add(atlasKey, width, height, rgba.data());
  glyph.bearing = Vector2(float(slot->bitmap_left), float(slot->bitmap_top)) / _uiScale;
  glyph.size = Vector2(float(width), float(height)) / _uiScale;
  glyph.empty = false;
  return glyph;
}

}  // namespace engine
