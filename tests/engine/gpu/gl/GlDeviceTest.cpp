#include "engine/gpu/GlDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/gpu/gl/GlTestScene.h"

namespace sc::test {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};

class GlDeviceTest : public GlTest {};

TEST_P(GlDeviceTest, ClearColourReadsBackEverywhere) {
  Target target = MakeTarget(8, 8, false);
  device->BeginPass(target.pass, {true, Color(0.2f, 0.4f, 0.6f, 1), true, 1}, 8, 8);
  device->EndPass();
  auto rows = Read(target);
  ASSERT_THAT(rows, SizeIs(8 * 8 * 4));
  for (int row = 0; row < 8; ++row)
    for (int x = 0; x < 8; ++x)
      ASSERT_TRUE(Near(At(rows, 8, x, row), {51, 102, 153, 255})) << x << "," << row;
  EXPECT_EQ(device->name(), ToString(GetParam()));
}

TEST_P(GlDeviceTest, TriangleCoversTheLowerLeftHalf) {
  Target target = MakeTarget(32, 32, false);
  Pipeline pipeline = SolidPipeline();
  device->BeginPass(target.pass, {}, 32, 32);
  DrawSolid(pipeline, {-1, -1, 0, 1, -1, 0, -1, 1, 0}, Color(1, 0, 0, 1));
  device->EndPass();
  device->Commit();
  auto rows = Read(target);
  for (int row = 0; row < 32; ++row) {
    int y = 31 - row;  // GL's row, counted from the bottom
    for (int x = 0; x < 32; ++x) {
      int diagonal = x + y + 1 - 32;  // < 0: the pixel's centre is inside
      if (diagonal != 0) {
        ASSERT_EQ(At(rows, 32, x, row), diagonal < 0 ? kRed : kBlack) << x << "," << row;
      }
    }
  }
  EXPECT_EQ(device->stats().draws, 1);
  EXPECT_EQ(device->stats().passes, 1);
  EXPECT_EQ(device->stats().pipelineChanges, 1);
  EXPECT_EQ(device->stats().uploadedBytes, 9 * sizeof(float));
}

TEST_P(GlDeviceTest, ReadPixelsGivesTheTopRowFirst) {
  Target target = MakeTarget(4, 6, false);
  Pipeline pipeline = SolidPipeline();
  device->BeginPass(target.pass, {}, 4, 6);
  DrawSolid(pipeline, Quad(-1, 0, 1, 1), Color(0, 1, 0, 1));  // the upper half of clip space
  device->EndPass();
  auto rows = Read(target);
  for (int row = 0; row < 6; ++row)
    EXPECT_EQ(At(rows, 4, 1, row), row < 3 ? kGreen : kBlack) << row;
}

TEST_P(GlDeviceTest, DefaultTargetReadsTopRowFirstToo) {
  ASSERT_TRUE(context->hasDefaultTarget());
  Pipeline pipeline = SolidPipeline();
  device->BeginPass({}, {}, 32, 32);
  DrawSolid(pipeline, Quad(-1, 0, 1, 1), Color(0, 1, 0, 1));
  device->EndPass();
  auto rows = device->ReadPixels({}, 32, 32);
  EXPECT_EQ(At(rows, 32, 5, 0), kGreen);
  EXPECT_EQ(At(rows, 32, 5, 31), kBlack);
}

TEST_P(GlDeviceTest, ScissorClipsTheDraw) {
  Target target = MakeTarget(24, 16, false);
  Pipeline pipeline = SolidPipeline();
  ScissorRect rect{4, 8, 10, 6};  // origin bottom-left
  device->BeginPass(target.pass, {}, 24, 16);
  device->ApplyScissor(rect, true);
  DrawSolid(pipeline, Quad(-1, -1, 1, 1), Color(1, 0, 0, 1));
  device->EndPass();
  auto rows = Read(target);
  for (int row = 0; row < 16; ++row) {
    int y = 15 - row;
    for (int x = 0; x < 24; ++x) {
      bool inside =
          x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
      ASSERT_EQ(At(rows, 24, x, row), inside ? kRed : kBlack) << x << "," << row;
    }
  }
}

TEST_P(GlDeviceTest, TexturedQuadShowsTheImageUpright) {
  // 2x2 texels, rows top to bottom: red green / blue white.
  const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  Image texture = device->MakeImage(
      {2, 2, PixelFormat::RGBA8, Filter::Nearest, false, Usage::Immutable, texels, "checker"});
  Shader shader =
      device->MakeShader({"in vec2 position;\nin vec2 uv;\nout vec2 vUv;\n"
                          "void main() { vUv = uv; gl_Position = vec4(position, 0.0, "
                          "1.0); }\n",
                          "uniform sampler2D sprite;\nin vec2 vUv;\n"
                          "out vec4 fragColor;\n"
                          "void main() { fragColor = texture(sprite, vUv); }\n",
                          {"sprite"},
                          0,
                          0,
                          "textured"});
  PipelineDesc desc;
  desc.shader = shader;
  desc.attributes = {{"position", VertexFormat::Float2, 0}, {"uv", VertexFormat::Float2, 8}};
  desc.stride = 16;
  desc.depthTest = false;
  Pipeline pipeline = device->MakePipeline(desc);
  // v = 0 is the image's top row, so the quad's top edge takes v = 0.
  const float corners[] = {-1, -1, 0, 1, 1, -1, 1, 1, 1,  1, 1, 0,
                           -1, -1, 0, 1, 1, 1,  1, 0, -1, 1, 0, 0};
  Buffer buffer =
      device->MakeBuffer({BufferType::Vertex, Usage::Immutable, sizeof(corners), corners, "quad"});
  Target target = MakeTarget(16, 16, false);
  device->BeginPass(target.pass, {}, 16, 16);
  device->ApplyPipeline(pipeline);
  device->ApplyBindings({buffer, 0, {}, {texture}});
  device->Draw(0, 6);
  device->EndPass();
  auto rows = Read(target);
  EXPECT_EQ(At(rows, 16, 3, 3), kRed);
  EXPECT_EQ(At(rows, 16, 12, 3), kGreen);
  EXPECT_EQ(At(rows, 16, 3, 12), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(At(rows, 16, 12, 12), (Rgba{255, 255, 255, 255}));
}

struct BlendCase {
  BlendMode blend;
  Color source;
  Rgba expected;
};

TEST_P(GlDeviceTest, BlendModesMixOverTheClearColour) {
  const BlendCase cases[] = {
      {BlendMode::Opaque, Color(1, 0, 0, 0.25f), {255, 0, 0, 64}},
      {BlendMode::Alpha, Color(1, 0, 0, 0.25f), {64, 0, 191, 255}},
      {BlendMode::PremultipliedAlpha, Color(0.25f, 0, 0, 0.25f), {64, 0, 191, 255}},
  };
  Target target = MakeTarget(4, 4, false);
  for (const BlendCase& c : cases) {
    PipelineDesc desc;
    desc.blend = c.blend;
    Pipeline pipeline = SolidPipeline(desc);
    device->BeginPass(target.pass, {true, Color(0, 0, 1, 1), true, 1}, 4, 4);
    DrawSolid(pipeline, Quad(-1, -1, 1, 1), c.source);
    device->EndPass();
    EXPECT_TRUE(Near(At(Read(target), 4, 2, 2), c.expected, 2)) << int(c.blend);
  }
}

struct DepthCase {
  bool depthTest;
  Rgba expected;
};

TEST_P(GlDeviceTest, DepthTestKeepsTheNearerQuad) {
  const DepthCase cases[] = {{true, kGreen}, {false, kRed}};
  Target target = MakeTarget(8, 8, true);
  for (const DepthCase& c : cases) {
    PipelineDesc desc;
    desc.depthTest = c.depthTest;
    Pipeline pipeline = SolidPipeline(desc);
    device->BeginPass(target.pass, {}, 8, 8);
    DrawSolid(pipeline, Quad(-1, -1, 1, 1, -0.5f), Color(0, 1, 0, 1));  // near, first
    DrawSolid(pipeline, Quad(-1, -1, 1, 1, 0.5f), Color(1, 0, 0, 1));   // far, second
    device->EndPass();
    EXPECT_EQ(At(Read(target), 8, 4, 4), c.expected) << c.depthTest;
  }
}

TEST_P(GlDeviceTest, CompileErrorIsLoggedOnceWithTheLabelAndTheDeviceGoesOn) {
  Shader broken =
      device->MakeShader({"in vec3 position;\nvoid main() { gl_Position = "
                          "vec4(position, 1.0); }\n",
                          "out vec4 fragColor;\nvoid main() { fragColor = oops; }\n",
                          {},
                          0,
                          0,
                          "broken-flat"});
  EXPECT_EQ(broken.id, 0u);
  auto errors = TakeErrors();
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("'broken-flat'"));
  EXPECT_THAT(errors[0], HasSubstr("fragment"));
  EXPECT_THAT(errors[0], HasSubstr("oops"));  // the compiler's own log

  Target target = MakeTarget(4, 4, false);
  Pipeline pipeline = SolidPipeline();
  device->BeginPass(target.pass, {}, 4, 4);
  DrawSolid(pipeline, Quad(-1, -1, 1, 1), Color(1, 0, 0, 1));
  device->EndPass();
  EXPECT_EQ(At(Read(target), 4, 1, 1), kRed);
}

TEST_P(GlDeviceTest, DrawsOutsideAPassAreRefusedOncePerFrame) {
  Pipeline pipeline = SolidPipeline();
  device->ApplyPipeline(pipeline);
  device->Draw(0, 3);
  device->Draw(0, 3);
  device->Commit();
  EXPECT_THAT(TakeErrors(), SizeIs(1));
  EXPECT_EQ(device->stats().draws, 0);
  device->Draw(0, 3);
  device->Commit();
  EXPECT_THAT(TakeErrors(), SizeIs(1));
}

TEST_P(GlDeviceTest, AGlErrorIsLoggedNamingTheCallAndTheResourceIsRefused) {
  // Larger than any GL's texture size limit.
  Image huge = device->MakeImage({1 << 20, 1 << 20, PixelFormat::RGBA8, Filter::Nearest, true,
                                  Usage::Immutable, nullptr, "huge"});
  EXPECT_EQ(huge.id, 0u);
  auto errors = TakeErrors();
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("glTexImage2D ('huge')"));
}

TEST_P(GlDeviceTest, StreamBufferRewritesMoveTheDrawnShape) {
  Target target = MakeTarget(8, 8, false);
  Pipeline pipeline = SolidPipeline();
  Buffer buffer = device->MakeBuffer(
      {BufferType::Vertex, Usage::Stream, 18 * sizeof(float), nullptr, "stream"});
  const float fs[4] = {1, 0, 0, 1};
  for (float x0 : {-1.0f, 0.0f}) {
    auto quad = Quad(x0, -1, x0 + 1, 1);
    device->UpdateBuffer(buffer, quad.data(), quad.size() * sizeof(float));
    device->BeginPass(target.pass, {}, 8, 8);
    device->ApplyPipeline(pipeline);
    device->ApplyBindings({buffer, 0, {}, {}});
    device->ApplyUniforms(true, fs);
    device->Draw(0, 6);
    device->EndPass();
    auto rows = Read(target);
    EXPECT_EQ(At(rows, 8, 1, 4), x0 < 0 ? kRed : kBlack) << x0;
    EXPECT_EQ(At(rows, 8, 6, 4), x0 < 0 ? kBlack : kRed) << x0;
  }
}

// A stream buffer gets new storage of the bytes each update gives, within what it was made for.
TEST_P(GlDeviceTest, StreamBufferUpdatesOfAnySizeUpToItsCapacityDrawWhatWasGiven) {
  Target target = MakeTarget(8, 8, false);
  Pipeline pipeline = SolidPipeline();
  Buffer buffer = device->MakeBuffer(
      {BufferType::Vertex, Usage::Stream, 36 * sizeof(float), nullptr, "stream"});
  const float fs[4] = {1, 0, 0, 1};
  struct Frame {
    std::vector<float> lefts;  // one quad of half the width per left edge
    Rgba left, right;
  };
  const Frame frames[] = {
      {{-1}, kRed, kBlack}, {{-1, 0}, kRed, kRed}, {{0}, kBlack, kRed}, {{0, -1}, kRed, kRed}};
  for (const Frame& frame : frames) {
    std::vector<float> vertices;
    for (float x0 : frame.lefts) {
      auto quad = Quad(x0, -1, x0 + 1, 1);
      vertices.insert(vertices.end(), quad.begin(), quad.end());
    }
    device->UpdateBuffer(buffer, vertices.data(), vertices.size() * sizeof(float));
    device->BeginPass(target.pass, {}, 8, 8);
    device->ApplyPipeline(pipeline);
    device->ApplyBindings({buffer, 0, {}, {}});
    device->ApplyUniforms(true, fs);
    device->Draw(0, int(vertices.size() / 3));
    device->EndPass();
    device->Commit();
    EXPECT_EQ(device->stats().uploadedBytes, vertices.size() * sizeof(float));
    auto rows = Read(target);
    EXPECT_EQ(At(rows, 8, 1, 4), frame.left) << frame.lefts.size();
    EXPECT_EQ(At(rows, 8, 6, 4), frame.right) << frame.lefts.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, GlDeviceTest, ::testing::Values(GlApi::Core33, GlApi::Gles30),
                         ApiName);

}  // namespace
}  // namespace sc::test
