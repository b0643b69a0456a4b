#pragma once
// Font: one font file opened through FreeType, measured in unhinted design units so that every
// size scales the same outlines exactly (widths are linear in the size).
//
// Rules:
// - Measurements are in pixels at `size` pixels per em; the face never changes size, so one Font
//   serves every size.
// - A character missing from the face measures as the face's missing glyph (index 0).
// - Not thread-safe; fonts live as long as the FontLibrary that opened them.
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Font {
 public:
  // The font at `path`, or null (and an error logged) when FreeType cannot open it.
  [[nodiscard]] static std::unique_ptr<Font> Open(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return _path; }
  const std::string& familyName() const { return _family; }
  const std::string& styleName() const { return _style; }

  float Advance(char32_t character, float size) const;
  // Kerning adjustment between two neighbours (usually <= 0).
  float Kerning(char32_t left, char32_t right, float size) const;
  float Ascender(float size) const;    // above the baseline, positive
  float Descender(float size) const;   // below the baseline, negative
  float LineHeight(float size) const;  // baseline to baseline
  bool HasGlyph(char32_t character) const;

 private:
  struct Face;
  Font(std::string path, std::unique_ptr<Face> face);
  int AdvanceUnits(char32_t character) const;

  std::string _path;
  std::string _family;
  std::string _style;
  std::unique_ptr<Face> _face;
  mutable std::unordered_map<char32_t, int> _advances;
};

}  // namespace engine
