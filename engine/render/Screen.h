#pragma once
// Screen: the size of the screen the game renders to, in pixels, and its density.
//
// Rules:
// - Default: the reference portrait phone, 1080 x 1920 at 420 dpi, as the headless runner uses.
// - SetSize is the front end's report of the real surface (window, device); it also becomes the
//   currentResolution. SetResolution is the game's request for a render resolution (quality
//   tuning): width and height read the requested size from then on, currentResolution stays.
// - Every change is passed on to the UI (Canvas::SetScreenSize), so Canvas::ScreenSize equals
//   Screen's size. Sizes below 1 are refused (logged).
// - targetFrameRate is Unity's Application.targetFrameRate: -1 = the platform default.
//   QualitySettings holds vSyncCount.
#include <functional>

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

class Screen {
 public:
  static constexpr int ReferenceWidth = 1080;
  static constexpr int ReferenceHeight = 1920;
  static constexpr float ReferenceDpi = 420;

  static int width();
  static int height();
  static float dpi();
  static bool fullScreen();
  static Resolution currentResolution();

  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetResolution(int width, int height, bool fullScreen = true);
  // Back to the reference phone (tests, a new run).
  static void Reset();

  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace engine
