#include "engine/gpu/OffscreenContext.h"

#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/gpu/GlDevice.h"
#include "engine/log/LogCapture.h"
#include "tests/engine/gpu/gl/GlTestScene.h"

namespace sc::test {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

class OffscreenContextTest : public ::testing::TestWithParam<GlApi> {};

TEST_P(OffscreenContextTest, MakesTheAskedFlavourOfGl) {
  auto context = OffscreenContext::Make(GetParam());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(epoxy_is_desktop_gl(), GetParam() == GlApi::Core33);
  EXPECT_GE(epoxy_gl_version(), GetParam() == GlApi::Core33 ? 33 : 30);
  EXPECT_FALSE(context->description().empty());
  EXPECT_EQ(context->api(), GetParam());
}

// Each platform alone either gives a context or says, in one error, why not; the test command's
// machines (Xvfb, or Mesa's surfaceless EGL) have at least one that works.
TEST_P(OffscreenContextTest, EachPlatformMakesAContextOrLogsOneReason) {
  int made = 0;
  for (EglPlatform platform :
       {EglPlatform::Surfaceless, EglPlatform::Device, EglPlatform::Default}) {
    engine::LogCapture log;
    auto context = OffscreenContext::Make(GetParam(), {8, 8, {platform}});
    if (context) {
      ++made;
      EXPECT_EQ(context->platform(), platform);
      EXPECT_THAT(log.Texts(engine::LogType::Error), SizeIs(0));
    } else {
      auto errors = log.Texts(engine::LogType::Error);
      ASSERT_THAT(errors, SizeIs(1)) << ToString(platform);
      EXPECT_THAT(errors[0], HasSubstr(std::string(ToString(platform)) + ": "));
    }
  }
  EXPECT_GE(made, 1);
}

TEST(OffscreenContext, NoPlatformGivesNullAndOneError) {
  engine::LogCapture log;
  EXPECT_EQ(OffscreenContext::Make(GlApi::Core33, {8, 8, {}}), nullptr);
  EXPECT_THAT(log.Texts(engine::LogType::Error), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Apis, OffscreenContextTest,
                         ::testing::Values(GlApi::Core33, GlApi::Gles30), ApiName);

// The same frame through desktop GL and GLES: only the shader header differs, so the pixels
// must be the same.
std::vector<uint8_t> RenderSample(GlApi api) {
  auto context = OffscreenContext::Make(api, {8, 8});
  if (!context)
    return {};
  GlDevice device(api, GlDevice::Checks::EveryCall);
  Image color = device.MakeImage(
      {20, 12, PixelFormat::RGBA8, Filter::Nearest, true, Usage::Immutable, nullptr, "colour"});
  Pass pass = device.MakePass({color, {}, "sample"});
  Shader shader =
      device.MakeShader({"in vec2 position;\nin vec4 tint;\nout vec4 vTint;\n"
                         "void main() { vTint = tint; gl_Position = "
                         "vec4(position, 0.0, 1.0); }\n",
                         "in vec4 vTint;\nout vec4 fragColor;\n"
                         "void main() { fragColor = vTint; }\n",
                         {},
                         0,
                         0,
                         "tinted"});
  PipelineDesc desc;
  desc.shader = shader;
  desc.attributes = {{"position", VertexFormat::Float2, 0}, {"tint", VertexFormat::UByte4N, 8}};
  desc.stride = 12;
  desc.indexType = IndexType::UInt16;
  desc.blend = BlendMode::Alpha;
  Pipeline pipeline = device.MakePipeline(desc);
  struct Corner {
    float x, y;
    uint8_t rgba[4];
  };
  const Corner corners[] = {{-0.8f, -0.9f, {255, 0, 0, 255}},
                            {0.9f, -0.6f, {0, 255, 0, 200}},
                            {0.1f, 0.95f, {0, 0, 255, 128}},
                            {-0.9f, 0.7f, {255, 255, 0, 255}}};
  const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  Buffer vertices = device.MakeBuffer(
      {BufferType::Vertex, Usage::Immutable, sizeof(corners), corners, "corners"});
  Buffer index =
      device.MakeBuffer({BufferType::Index, Usage::Immutable, sizeof(indices), indices, "indices"});
  device.BeginPass(pass, {true, Color(0.1f, 0.1f, 0.1f, 1), true, 1}, 20, 12);
  device.ApplyPipeline(pipeline);
  device.ApplyBindings({vertices, 0, index, {}});
  device.Draw(0, 6);
  device.EndPass();
  return device.ReadPixels(color, 20, 12);
}

TEST(OffscreenContext, GlAndGlesDrawTheSamePixels) {
  engine::LogCapture log;
  auto core = RenderSample(GlApi::Core33);
  auto es = RenderSample(GlApi::Gles30);
  ASSERT_THAT(core, SizeIs(20 * 12 * 4));
  EXPECT_EQ(core, es);
  EXPECT_THAT(log.Texts(engine::LogType::Error), SizeIs(0));
  // Not a blank frame: the clear colour and the quad both show.
  size_t centre = (6 * 20 + 10) * 4;
  EXPECT_NE(std::vector<uint8_t>(core.begin(), core.begin() + 4),
            std::vector<uint8_t>(core.begin() + long(centre), core.begin() + long(centre) + 4));
}

}  // namespace
}  // namespace sc::test
