#pragma once
// FontLibrary: finds and opens the UI's fonts (DejaVu Sans and its bold, oblique and bold-oblique
// faces for text; Comfortaa, a rounded face, for display titles and numbers) by searching plain
// font folders, without fontconfig.
//
// Rules:
// - The search path is, in order: $SC_FONT_DIR (when set), /usr/share/fonts/truetype/dejavu,
//   /usr/share/fonts/truetype/comfortaa, /usr/share/fonts/TTF, /usr/share/fonts/dejavu,
//   /usr/local/share/fonts, $XDG_DATA_HOME/fonts (or ~/.local/share/fonts); each folder is searched
//   with its subfolders. SetSearchPaths replaces it (tests), ResetSearchPaths restores it; both
//   drop the opened fonts.
// - Get opens a face once and keeps it for the process; a face that is missing falls back to the
//   regular face (bold text then measures like regular), and when even that is missing Get
//   returns null and logs "FontLibrary: font not found: DejaVuSans.ttf" once.
// - The display family has regular and bold faces only: italic styles use them upright. A
//   missing display face logs once and falls back to the text face of the same style, so a
//   display text still draws (and measures as that face).
// - Pointers returned by Get stay valid until the next SetSearchPaths / ResetSearchPaths.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Font.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class FontFamily { Text = 0, Display = 1 };

inline constexpr EnumName kFontStyleNames[] = {
    {"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}};
constexpr EnumNames FieldEnumNames(FontStyle) {
  return {kFontStyleNames};
}

class FontLibrary {
 public:
  static std::vector<std::string> SearchPaths();
  static void SetSearchPaths(std::vector<std::string> folders);
  static void ResetSearchPaths();

  // The full path of a font file name in the search path, or "" when none.
  static std::string FindFile(std::string_view fileName);
  static std::string_view FileName(FontStyle style);
  static std::string_view FileName(FontFamily family, FontStyle style);
  // The family a font name means ("DejaVu Sans", "Comfortaa"), nothing for an unknown name.
  static std::optional<FontFamily> FamilyNamed(std::string_view name);
  // The face for a style (see the fallback rule), or null when no face is found.
  static Font* Get(FontStyle style);
  static Font* Get(FontFamily family, FontStyle style);
};

}  // namespace engine
