#include "engine/gpu/RecordingDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"

namespace sc::test {
namespace {

using namespace engine::gpu;
using engine::Color;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// A shader, a pipeline, a pass on a 4x4 target and a vertex buffer of one triangle.
struct Scene {
  RecordingDevice device;
  Shader shader = device.MakeShader({"vs", "fs", {"sprite"}, 16, 32, "flat"});
  Pipeline pipeline = device.MakePipeline({shader,
                                           {{"position", VertexFormat::Float3, 0}},
                                           12,
                                           IndexType::None,
                                           CullMode::Back,
                                           true,
                                           true,
                                           CompareFunc::LessEqual,
                                           BlendMode::Alpha,
                                           "flat"});
  Image color = device.MakeImage(
      {4, 4, PixelFormat::RGBA8, Filter::Nearest, true, Usage::Immutable, nullptr, "colour"});
  Pass pass = device.MakePass({color, {}, "target"});
  float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  Buffer buffer = device.MakeBuffer(
      {BufferType::Vertex, Usage::Immutable, sizeof(corners), corners, "corners"});
};

TEST(RecordingDevice, RecordsAFrameAsReadableLines) {
  Scene s;
  s.device.Clear();
  const float fs[8] = {1, 0.5f, 0, 1, 0, 0, 0, 0};
  s.device.BeginPass(s.pass, {true, Color(0, 0, 0, 1), true, 1}, 4, 4);
  s.device.ApplyScissor({1, 2, 3, 1}, true);
  s.device.ApplyPipeline(s.pipeline);
  s.device.ApplyBindings({s.buffer, 0, {}, {s.color}});
  s.device.ApplyUniforms(true, fs);
  s.device.Draw(0, 3);
  s.device.EndPass();
  s.device.Commit();
  EXPECT_THAT(
      s.device.Lines(),
      ElementsAre("BeginPass #1 4x4 clear (0 0 0 1) depth 1", "Scissor 1 2 3 1", "ApplyPipeline #1",
                  "ApplyBindings vb #1+0 ib #0 images [#1]", "ApplyUniforms fs [1 0.5 0 1 0 0 0 0]",
                  "Draw 0 3 x1", "EndPass", "Commit"));
  EXPECT_EQ(s.device.Refused(), 0u);
  const RecordedCall& uniforms = s.device.calls()[4];
  EXPECT_TRUE(uniforms.fragment);
  EXPECT_THAT(uniforms.floats, SizeIs(8));
  EXPECT_THAT(s.device.calls()[3].images, ElementsAre(s.color.id));
  EXPECT_THAT(s.device.calls()[5].ints, ElementsAre(0, 3, 1));
}

TEST(RecordingDevice, CountsStatsPerCommittedFrame) {
  Scene s;
  s.device.Commit();  // the frame of the uploads above
  EXPECT_EQ(s.device.stats().uploadedBytes, sizeof(s.corners));
  for (int frame = 0; frame < 2; ++frame) {
    s.device.BeginPass(s.pass, {}, 4, 4);
    for (int draw = 0; draw < 3; ++draw) {
      s.device.ApplyPipeline(s.pipeline);  // the same pipeline again: no change
      s.device.ApplyBindings({s.buffer, 0, {}, {}});
      s.device.Draw(0, 3);
    }
    s.device.EndPass();
    s.device.Commit();
    EXPECT_EQ(s.device.stats().draws, 3);
    EXPECT_EQ(s.device.stats().passes, 1);
    EXPECT_EQ(s.device.stats().pipelineChanges, 1);
    EXPECT_EQ(s.device.stats().uploadedBytes, 0u);
  }
}

struct RefusedCase {
  const char* name;
  void (*calls)(Scene&);
  const char* why;
};

TEST(RecordingDevice, RefusesWhatGlWouldRefuseAndLogsOncePerFrame) {
  const RefusedCase cases[] = {
      {"draw outside a pass", [](Scene& s) { s.device.Draw(0, 3); }, "outside a pass"},
      {"draw without pipeline",
       [](Scene& s) {
         s.device.BeginPass(s.pass, {}, 4, 4);
         s.device.Draw(0, 3);
         s.device.EndPass();
       },
       "no pipeline applied"},
      {"draw without bindings",
       [](Scene& s) {
         s.device.BeginPass(s.pass, {}, 4, 4);
         s.device.ApplyPipeline(s.pipeline);
         s.device.Draw(0, 3);
         s.device.EndPass();
       },
       "no bindings applied"},
      {"uniforms beyond the block",
       [](Scene& s) {
         const float vs[8] = {};
         s.device.BeginPass(s.pass, {}, 4, 4);
         s.device.ApplyPipeline(s.pipeline);
         s.device.ApplyUniforms(false, vs);  // 32 bytes, the shader declares 16
         s.device.EndPass();
       },
       "32 bytes, 16 declared"},
      {"destroyed pipeline",
       [](Scene& s) {
         s.device.Destroy(s.pipeline);
         s.device.BeginPass(s.pass, {}, 4, 4);
         s.device.ApplyPipeline(s.pipeline);
         s.device.EndPass();
       },
       "no such pipeline"},
  };
  for (const RefusedCase& c : cases) {
    Scene s;
    engine::LogCapture log;
    c.calls(s);
    c.calls(s);
    s.device.Commit();
    EXPECT_EQ(s.device.Refused(), 2u) << c.name;
    auto errors = log.Texts(engine::LogType::Error);
    ASSERT_THAT(errors, SizeIs(1)) << c.name;
    EXPECT_THAT(errors[0], HasSubstr(c.why)) << c.name;
    EXPECT_EQ(s.device.stats().draws, 0) << c.name;
  }
}

TEST(RecordingDevice, KeepsImagePixelsWithRegionUpdates) {
  RecordingDevice device;
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  Image image = device.MakeImage(
      {4, 4, PixelFormat::RGBA8, Filter::Linear, false, Usage::Immutable, white.data(), "page"});
  const uint8_t red[2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255};
  device.UpdateImage(image, 2, 1, 2, 1, red);  // x, y from the top-left
  const auto& pixels = *device.pixels(image);
  auto at = [&](int x, int y) {
    size_t i = size_t(y * 4 + x) * 4;
    return std::vector<uint8_t>(pixels.begin() + long(i), pixels.begin() + long(i) + 4);
  };
  EXPECT_THAT(at(2, 1), ElementsAre(255, 0, 0, 255));
  EXPECT_THAT(at(3, 1), ElementsAre(255, 0, 0, 255));
  EXPECT_THAT(at(1, 1), ElementsAre(255, 255, 255, 255));
  EXPECT_THAT(at(2, 0), ElementsAre(255, 255, 255, 255));
  EXPECT_EQ(device.image(image)->label, "page");
  EXPECT_EQ(device.image(image)->data, nullptr);

  engine::LogCapture log;
  device.UpdateImage(image, 3, 3, 2, 1, red);  // past the right edge
  EXPECT_EQ(device.Refused(), 1u);
  EXPECT_THAT(device.ReadPixels(image, 3, 2),
              ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(RecordingDevice, HandlesOfOneKindCountUpAndAreNotReused) {
  RecordingDevice device;
  const uint8_t bytes[4] = {};
  BufferDesc desc{BufferType::Vertex, Usage::Immutable, 4, bytes, "b"};
  Buffer a = device.MakeBuffer(desc);
  device.Destroy(a);
  Buffer b = device.MakeBuffer(desc);
  EXPECT_EQ(a.id, 1u);
  EXPECT_EQ(b.id, 2u);
  EXPECT_EQ(device.buffer(a), nullptr);
  ASSERT_NE(device.buffer(b), nullptr);

  engine::LogCapture log;
  EXPECT_EQ(device.MakeBuffer({BufferType::Vertex, Usage::Immutable, 4, nullptr, "empty"}).id, 0u);
  PipelineDesc noShader;
  noShader.shader = Shader{7};
  EXPECT_EQ(device.MakePipeline(noShader).id, 0u);
  EXPECT_EQ(device.Refused(), 2u);
}

}  // namespace
}  // namespace sc::test
