/*
 * Opens a font file through FreeType and measures it in the font's own units, scaling to pixels
 * only when a caller asks for a size. Open is the sole way to make a Font, so a constructed one
 * holds an open face. Advances are cached per character in those units, which lets one cache serve
 * all sizes.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "engine/log/Debug.h"

namespace engine {

namespace {

// One FreeType library for the process: faces opened from it outlive any single Font's owner.
FT_Library Library() {
  // Initialised once, on first use. A failure is kept too, so later calls to Open return null
  // without another attempt.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) {
      Debug::LogError("Font: FreeType could not be initialised");
      return static_cast<FT_Library>(nullptr);
    }
    return made;
  }();
  return library;
}

}  // namespace

// Owns the FreeType handle; a null face is allowed, so a failed Open can destroy it without
// calling FT_Done_Face.
struct Font::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face)
      FT_Done_Face(face);
  }
};

std::unique_ptr<Font> Font::Open(const std::string& path) {
  FT_Library library = Library();
  if (!library)
    return nullptr;
  auto face = std::make_unique<Face>();
  if (FT_New_Face(library, path.c_str(), 0, &face->face) != 0 || !face->face) {
    face->face = nullptr;
    Debug::LogError("Font: cannot open font file " + path);
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(path, std::move(face)));
}

Font::Font(std::string path, std::unique_ptr<Face> face)
    : _path(std::move(path)), _face(std::move(face)) {
  FT_Face f = _face->face;
  // FreeType may leave either name null, and a std::string cannot be assigned from a null pointer.
  _family = f->family_name ? f->family_name : "";
  _style = f->style_name ? f->style_name : "";
}

// Defaulted here because unique_ptr needs the complete Face type to delete it.
Font::~Font() = default;

int Font::AdvanceUnits(char32_t character) const {
  if (const auto found = _advances.find(character); found != _advances.end())
    return found->second;
  FT_Face f = _face->face;
  const FT_UInt glyph = FT_Get_Char_Index(f, FT_ULong(character));
  FT_Fixed advance = 0;
  // A failed lookup counts as zero width, and that zero is cached like any other result.
  if (FT_Get_Advance(f, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
    advance = 0;
  const int units = int(advance);
  _advances.emplace(character, units);
  return units;
}

float Font::Advance(char32_t character, float size) const {
  // Units times size over units per em: 1024 units in a 2048-unit em at size 16 give 8 pixels.
  return float(AdvanceUnits(character)) * size / float(_face->face->units_per_EM);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  FT_Face f = _face->face;
  if (!FT_HAS_KERNING(f))
    return 0;
  FT_Vector delta{0, 0};
  // Unscaled kerning comes back in font units, so it takes the same scaling as the advances.
  if (FT_Get_Kerning(f, FT_Get_Char_Index(f, FT_ULong(left)), FT_Get_Char_Index(f, FT_ULong(right)),
                     FT_KERNING_UNSCALED, &delta) != 0)
    return 0;
  return float(delta.x) * size / float(f->units_per_EM);
}

float Font::Ascender(float size) const {
  return float(_face->face->ascender) * size / float(_face->face->units_per_EM);
}

float Font::Descender(float size) const {
  return float(_face->face->descender) * size / float(_face->face->units_per_EM);
}

float Font::LineHeight(float size) const {
  return float(_face->face->height) * size / float(_face->face->units_per_EM);
}

bool Font::HasGlyph(char32_t character) const {
  return FT_Get_Char_Index(_face->face, FT_ULong(character)) != 0;
}

}  // namespace engine
