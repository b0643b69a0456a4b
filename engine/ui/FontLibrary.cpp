#include "engine/ui/FontLibrary.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/log/Debug.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

struct State {
  std::optional<std::vector<std::string>> custom;
  std::array<std::unique_ptr<Font>, 4> fonts;
  std::array<bool, 4> tried{};
  std::array<std::unique_ptr<Font>, 2> display;  // regular, bold
  std::array<bool, 2> displayTried{};
  bool reportedDisplayMissing = false;
  bool reportedMissing = false;
};

State& state() {
  static State instance;
  return instance;
}

std::vector<std::string> DefaultPaths() {
  std::vector<std::string> paths;
  if (const char* dir = std::getenv("SC_FONT_DIR"); dir && *dir)
    paths.emplace_back(dir);
  paths.insert(paths.end(),
               {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/comfortaa",
                "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu", "/usr/local/share/fonts"});
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    paths.push_back(std::string(data) + "/fonts");
  else if (const char* home = std::getenv("HOME"); home && *home)
    paths.push_back(std::string(home) + "/.local/share/fonts");
  return paths;
}

void DropFonts() {
  State& s = state();
  for (auto& font : s.fonts)
    font.reset();
  for (auto& font : s.display)
    font.reset();
  s.tried = {};
  s.displayTried = {};
  s.reportedDisplayMissing = false;
  s.reportedMissing = false;
}

std::string FindIn(const fs::path& folder, std::string_view fileName) {
  std::error_code error;
  if (!fs::is_directory(folder, error))
    return "";
  // The folder itself is tried first, which avoids walking the whole tree in the common layout and
  // makes a direct match win over one in a subfolder.
  const fs::path direct = folder / fileName;
  if (fs::is_regular_file(direct, error))
    return direct.string();
  // The error_code overloads keep file system errors from throwing; an error while advancing ends
  // the walk for this folder.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->path().filename() == fileName && it->is_regular_file(error))
      return it->path().string();
  return "";
}

}  // namespace

std::vector<std::string> FontLibrary::SearchPaths() {
  const State& s = state();
  return s.custom ? *s.custom : DefaultPaths();
}

void FontLibrary::SetSearchPaths(std::vector<std::string> folders) {
  state().custom = std::move(folders);
  DropFonts();
}

void FontLibrary::ResetSearchPaths() {
  state().custom.reset();
  DropFonts();
}

std::string FontLibrary::FindFile(std::string_view fileName) {
  for (const std::string& folder : SearchPaths())
    if (std::string found = FindIn(folder, fileName); !found.empty())
      return found;
  return "";
}

std::string_view FontLibrary::FileName(FontStyle style) {
  switch (style) {
    case FontStyle::Bold:
      return "DejaVuSans-Bold.ttf";
    case FontStyle::Italic:
      return "DejaVuSans-Oblique.ttf";
    case FontStyle::BoldAndItalic:
      return "DejaVuSans-BoldOblique.ttf";
    case FontStyle::Normal:
      break;
  }
  return "DejaVuSans.ttf";
}

std::string_view FontLibrary::FileName(FontFamily family, FontStyle style) {
  if (family == FontFamily::Text)
    return FileName(style);
  return (int(style) & 1) != 0 ? "Comfortaa-Bold.ttf" : "Comfortaa-Regular.ttf";
}

std::optional<FontFamily> FontLibrary::FamilyNamed(std::string_view name) {
  if (name == "DejaVu Sans")
    return FontFamily::Text;
  if (name == "Comfortaa")
    return FontFamily::Display;
  return std::nullopt;
}

Font* FontLibrary::Get(FontFamily family, FontStyle style) {
  if (family == FontFamily::Text)
    return Get(style);
  State& s = state();
  const size_t slot = size_t(style) & 1;
  if (!s.displayTried[slot]) {
    s.displayTried[slot] = true;
    const std::string path = FindFile(FileName(family, style));
    if (!path.empty())
      s.display[slot] = Font::Open(path);
  }
  if (s.display[slot])
    return s.display[slot].get();
  if (!s.reportedDisplayMissing) {
    s.reportedDisplayMissing = true;
    Debug::LogError("FontLibrary: font not found: " + std::string(FileName(family, style)) +
                    " (display texts use " + std::string(FileName(style)) + ")");
  }
  return Get(style);
}

Font* FontLibrary::Get(FontStyle style) {
  State& s = state();
  // The mask keeps the index inside the four-slot arrays; the enum's values 0 to 3 pass through
  // unchanged.
  const auto slot = size_t(style) & 3;
  if (!s.tried[slot]) {
    s.tried[slot] = true;
    const std::string path = FindFile(FileName(style));
    if (!path.empty())
      s.fonts[slot] = Font::Open(path);
  }
  if (s.fonts[slot])
    return s.fonts[slot].get();
  // Bold italic falls back to bold, then to normal; the recursion ends at normal, which has no
  // further fallback.
  if (style == FontStyle::BoldAndItalic)
    return Get(FontStyle::Bold);
  if (style != FontStyle::Normal)
    return Get(FontStyle::Normal);
  if (!s.reportedMissing) {
    s.reportedMissing = true;
    Debug::LogError("FontLibrary: font not found: " + std::string(FileName(FontStyle::Normal)));
  }
  return nullptr;
}

}  // namespace engine
