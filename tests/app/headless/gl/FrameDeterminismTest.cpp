// The real game, run twice with the same seed on the manual clock, draws the same frame byte for
// byte: nothing in drawing depends on the wall clock, the heap or the order of a hash map.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "app/headless/HeadlessRunner.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/gpu/FrameRenderer.h"
#include "engine/gpu/GlDevice.h"
#include "engine/gpu/OffscreenContext.h"
#include "tests/support/TempDir.h"

namespace app::test {
namespace {

using engine::gpu::GlApi;

constexpr int kWidth = 270, kHeight = 480;

// The colour frame drawn after `frames` frames of a one-level run with `seed`.
std::vector<uint8_t> FrameOfRun(uint32_t seed, int frames) {
  sc::test::TempDir data;
  RunOptions options;
  options.headless = true;
  options.dataDir = data.path().string();
  options.levels = 1;
  options.seed = seed;
  options.utcStartMilliseconds = 1798718400000;  // 2026-12-31T12:00:00Z
  std::ostringstream out, err;
  HeadlessRunner runner(options, out, err);
  std::vector<uint8_t> pixels;
  if (!runner.Start()) {
    ADD_FAILURE() << "the run did not start: " << err.str();
    return pixels;
  }
  for (int i = 0; i < frames; ++i)
    if (!runner.StepFrame()) {
      ADD_FAILURE() << "the run ended at frame " << i;
      break;
    }
  auto context = engine::gpu::OffscreenContext::Make(GlApi::Core33, {32, 32});
  if (context) {
    engine::gpu::GlDevice device(GlApi::Core33);
    engine::gpu::FrameRenderer renderer(device);
    engine::DrawExtractor& extractor = engine::DrawExtractor::Of(*runner.engine());
    extractor.SetTargetSize(kWidth, kHeight);
    extractor.ExtractNow();
    renderer.Render(extractor.list(), extractor.atlas(), kWidth, kHeight);
    pixels = renderer.ReadTarget();
  } else {
    ADD_FAILURE() << "no offscreen GL context";
  }
  runner.Finish();
  return pixels;
}

TEST(FrameDeterminismTest, TheSameSeedDrawsByteIdenticalFrames) {
  const int frames = 480;  // 8 s: into the level, the bot playing
  const std::vector<uint8_t> first = FrameOfRun(7, frames);
  const std::vector<uint8_t> second = FrameOfRun(7, frames);
  ASSERT_EQ(first.size(), size_t(kWidth * kHeight * 4));
  ASSERT_EQ(second.size(), first.size());
  std::set<uint32_t> colours;
  size_t differing = 0, at = first.size();
  for (size_t i = 0; i < first.size(); i += 4) {
    colours.insert(uint32_t(first[i]) | uint32_t(first[i + 1]) << 8 | uint32_t(first[i + 2]) << 16);
    if (!std::equal(first.begin() + long(i), first.begin() + long(i) + 4,
                    second.begin() + long(i))) {
      ++differing;
      at = std::min(at, i / 4);
    }
  }
  EXPECT_EQ(differing, 0u) << "first differing pixel " << at % kWidth << "," << at / kWidth;
  EXPECT_GT(colours.size(), 20u) << "the frame shows no scene";
}

}  // namespace
}  // namespace app::test
