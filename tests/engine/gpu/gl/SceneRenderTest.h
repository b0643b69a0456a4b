#pragma once
// SceneRenderTest: a GL test with an engine on the manual clock whose scene is drawn the way the
// game draws it, DrawExtractor then FrameRenderer, and helpers to read ids back in canvas or
// screen terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/gpu/FrameRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/gpu/gl/GlTestScene.h"

namespace sc::test {

// A frame read back: RGBA8 rows top to bottom.
struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;

  // The id at a target pixel counted from the bottom-left (GL's and the canvas's way up).
  uint64_t IdAtPixel(int x, int yFromBottom) const {
    return engine::gpu::FrameRenderer::IdAt(rgba, width, x, height - 1 - yFromBottom);
  }
  // The id under a point given as a fraction of the target (0..1 from the bottom-left).
  uint64_t IdAtNormalised(engine::Vector2 point) const {
    return IdAtPixel(int(point.x * float(width)), int(point.y * float(height)));
  }
  // Pixels holding the id.
  int Count(uint64_t id) const {
    int count = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        count += IdAtPixel(x, y) == id;
    return count;
  }
};

// Pixel bounds of an id, x0 <= x < x1, from the bottom; empty when it is nowhere.
struct PixelBounds {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};

inline PixelBounds BoundsOf(const Frame& frame, uint64_t id) {
  PixelBounds bounds;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (frame.IdAtPixel(x, y) == id) {
        bounds.x0 = std::min(bounds.x0, x);
        bounds.y0 = std::min(bounds.y0, y);
        bounds.x1 = std::max(bounds.x1, x + 1);
        bounds.y1 = std::max(bounds.y1, y + 1);
      }
  return bounds;
}

class SceneRenderTest : public GlTest {
 protected:
  void SetUp() override {
    engine::Screen::Reset();
    engine::Canvas::SetScreenSize(engine::Canvas::ReferenceResolution);
    GlTest::SetUp();
    if (HasFatalFailure())
      return;
    renderer = std::make_unique<FrameRenderer>(*device);
    ASSERT_TRUE(renderer->ok());
  }
  void TearDown() override {
    renderer.reset();
    GlTest::TearDown();
    _engine.reset();
    engine::Screen::Reset();
  }

  engine::Engine& engine() { return *_engine; }
  void Frames(int n) { _engine->loop().Run(n); }

  // The scene as it is now, drawn into a target of width x height pixels.
  Frame Render(int width, int height, RenderMode mode = RenderMode::Ids) {
    engine::DrawExtractor& extractor = engine::DrawExtractor::Of(*_engine);
    extractor.SetTargetSize(width, height);
    extractor.ExtractNow();
    renderer->Render(extractor.list(), extractor.atlas(), width, height, mode);
    device->Commit();
    return {renderer->ReadTarget(), width, height};
  }

  // Canvas pixels (the event system's screen points) to the target pixel holding that point.
  static std::pair<int, int> CanvasToPixel(const Frame& frame, engine::Vector2 point) {
    const engine::Vector2 size = engine::Canvas::ScreenSize();
    return {int(point.x * float(frame.width) / size.x),
            int(point.y * float(frame.height) / size.y)};
  }
  static uint64_t IdAtCanvas(const Frame& frame, engine::Vector2 point) {
    const auto [x, y] = CanvasToPixel(frame, point);
    return frame.IdAtPixel(x, y);
  }

  std::unique_ptr<FrameRenderer> renderer;

 private:
  std::unique_ptr<engine::Engine> _engine =
      std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
};

}  // namespace sc::test
