#include "engine/render/Screen.h"

#include <fmt/format.h>

#include "engine/log/Debug.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

struct ScreenState {
  Resolution size{Screen::ReferenceWidth, Screen::ReferenceHeight};
  Resolution native{Screen::ReferenceWidth, Screen::ReferenceHeight};
  float dpi = Screen::ReferenceDpi;
  bool fullScreen = true;
  int targetFrameRate = -1;
};

// Built on first use, so a call made during static initialisation already finds the defaults.
ScreenState& state() {
  static ScreenState screen;
  return screen;
}

bool Refused(int width, int height) {
  if (width >= 1 && height >= 1)
    return false;
  Debug::LogError(
      fmt::format("Screen: refused size {} x {}; both must be at least 1", width, height));
  return true;
}

Vector2 Pixels(Resolution size) {
  return {float(size.width), float(size.height)};
}

// The layout follows the surface; the render resolution only scales it onto the screen.
void Changed() {
  const ScreenState& screen = state();
  Canvas::SetScreenSize(Pixels(screen.size), Canvas::LogicalSizeFor(Pixels(screen.native)));
}

}  // namespace

int Screen::width() {
  return state().size.width;
}
int Screen::height() {
  return state().size.height;
}
float Screen::dpi() {
  return state().dpi;
}
bool Screen::fullScreen() {
  return state().fullScreen;
}
Resolution Screen::currentResolution() {
  return state().native;
}

Vector2 Screen::SurfaceToScreen(Vector2 surfacePoint) {
  const ScreenState& screen = state();
  if (screen.size == screen.native)
    return surfacePoint;
  return surfacePoint * Pixels(screen.size) / Pixels(screen.native);
}

void Screen::SetSize(int width, int height) {
  if (Refused(width, height))
    return;
  state().size = {width, height};
  state().native = {width, height};
  Changed();
}

void Screen::SetDpi(float dpi) {
  // Zero, negative and NaN densities fail this test and leave the old value.
  if (dpi > 0)
    state().dpi = dpi;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (Refused(width, height))
    return;
  // Leaves native alone: after SetSize(1440, 2560) and SetResolution(720, 1280), width() is 720
  // while currentResolution() is still 1440 x 2560.
  state().size = {width, height};
  state().fullScreen = fullScreen;
  Changed();
}

void Screen::Reset() {
  ScreenState& screen = state();
  screen.size = screen.native = {ReferenceWidth, ReferenceHeight};
  screen.dpi = ReferenceDpi;
  screen.fullScreen = true;
  screen.targetFrameRate = -1;
  Changed();
}

int Screen::targetFrameRate() {
  return state().targetFrameRate;
}
void Screen::SetTargetFrameRate(int framesPerSecond) {
  // Zero and negatives fold to -1, so the stored rate is either positive or -1.
  state().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

}  // namespace engine
