#pragma once
// Screen: the size of the screen the game renders to, in pixels, and its density.
//
// Rules:
// - Default: the reference portrait phone, 1080 x 1920 at 420 dpi, as the headless runner uses.
// - SetSize is the front end's report of the real surface (window, device); it becomes the
//   currentResolution and the render resolution. SetResolution is the game's request for a render
//   resolution (quality tuning): the size of the offscreen target the frame is drawn into.
// - width and height report the render resolution, as Unity's Screen does after SetResolution:
//   they are the "screen pixels" of the game (Camera.pixelWidth, pointer and touch positions,
//   RectTransform screen points); SurfaceToScreen maps a surface pixel (a window's mouse) there.
// - The UI follows (Canvas::SetScreenSize): its logical size comes from the surface alone (the
//   canvas scaler), and the screen size only scales it onto the screen pixels, so a new render
//   resolution never moves a layout. Sizes below 1 are refused (logged).
// - targetFrameRate is Unity's Application.targetFrameRate: -1 = the platform default.
//   QualitySettings holds vSyncCount.
#include <functional>

#include "engine/math/Math.h"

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
  // A point in surface pixels (origin bottom-left) in screen pixels.
  static Vector2 SurfaceToScreen(Vector2 surfacePoint);

  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetResolution(int width, int height, bool fullScreen = true);
  // Back to the reference phone (tests, a new run).
  static void Reset();

  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace engine
