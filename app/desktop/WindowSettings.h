#pragma once
// WindowSettings: the window's place and size and the chosen quality, kept between runs in
// window.json in the data folder: {"x": 100, "y": 40, "width": 540, "height": 960,
// "quality": 7} (quality: the quality setting last in force, -1 none).
//
// Rules:
// - Load of a missing or unreadable file gives the defaults (no place: the window is centred
//   and sized to the desktop); a bad file is logged, never fatal. Fields missing keep defaults.
// - FitTo keeps the window on the given desktop area: no larger than it, and at least partly
//   on it; too small a size (under MinimumSide) is grown.
// - Save writes the file whole (a temporary then a rename): a crash never leaves half of it.
#include <optional>
#include <string>

namespace app {

struct WindowArea {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowSettings {
  static constexpr const char* FileName = "window.json";
  static constexpr int MinimumSide = 160;

  std::optional<int> x, y;    // none: centred
  int width = 0, height = 0;  // 0: sized to the desktop
  int quality = -1;

  static WindowSettings Load(const std::string& file);
  bool Save(const std::string& file) const;
  // The size and place inside `desktop`: portrait 9:16 at 85% of its height by default.
  WindowSettings FitTo(const WindowArea& desktop) const;
};

}  // namespace app
