#pragma once
// GlTestScene: an offscreen context and a checking GlDevice for one GL flavour, with the few
// shaders and helpers the GL tests draw with. Every error logged during a test fails it unless
// the test takes it with TakeErrors.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/GlDevice.h"
#include "engine/gpu/OffscreenContext.h"
#include "engine/log/LogCapture.h"

namespace sc::test {

using engine::Color;
using namespace engine::gpu;

struct Target {
  Image color, depth;
  Pass pass;
  int width = 0, height = 0;
};

using Rgba = std::array<int, 4>;

class GlTest : public ::testing::TestWithParam<GlApi> {
 protected:
  void SetUp() override {
    context = OffscreenContext::Make(GetParam(), {32, 32});
    ASSERT_NE(context, nullptr) << "no offscreen " << ToString(GetParam()) << " context";
    device = std::make_unique<GlDevice>(GetParam(), GlDevice::Checks::EveryCall);
  }
  void TearDown() override {
    device.reset();
    context.reset();
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
  }
  std::vector<std::string> TakeErrors() {
    auto errors = log.Texts(engine::LogType::Error);
    log.Clear();
    return errors;
  }

  Target MakeTarget(int width, int height, bool depth) {
    Target target{device->MakeImage({width, height, PixelFormat::RGBA8, Filter::Nearest, true,
                                     Usage::Immutable, nullptr, "colour"}),
                  {},
                  {},
                  width,
                  height};
    if (depth)
      target.depth = device->MakeImage({width, height, PixelFormat::Depth24Stencil8,
                                        Filter::Nearest, true, Usage::Immutable, nullptr, "depth"});
    target.pass = device->MakePass({target.color, target.depth, "target"});
    EXPECT_NE(target.pass.id, 0u);
    return target;
  }

  // Positions (x, y, z) in clip space; the colour comes from fs_params[0].
  Shader SolidShader() {
    return device->MakeShader(
        {"in vec3 position;\n"
         "void main() { gl_Position = vec4(position, 1.0); }\n",
         "uniform vec4 fs_params[1];\n"
         "out vec4 fragColor;\n"
         "void main() { fragColor = fs_params[0]; }\n",
         {},
         0,
         16,
         "solid"});
  }
  Pipeline SolidPipeline(PipelineDesc desc = {}) {
    desc.shader = SolidShader();
    desc.attributes = {{"position", VertexFormat::Float3, 0}};
    desc.stride = 12;
    desc.label = "solid";
    return device->MakePipeline(desc);
  }
  // Draws triangles of (x, y, z) corners in one colour with the applied pass.
  void DrawSolid(Pipeline pipeline, const std::vector<float>& corners, Color color) {
    Buffer buffer = device->MakeBuffer({BufferType::Vertex, Usage::Immutable,
                                        corners.size() * sizeof(float), corners.data(), "corners"});
    device->ApplyPipeline(pipeline);
    device->ApplyBindings({buffer, 0, {}, {}});
    const float fs[4] = {color.r, color.g, color.b, color.a};
    device->ApplyUniforms(true, fs);
    device->Draw(0, int(corners.size() / 3));
  }
  static std::vector<float> Quad(float x0, float y0, float x1, float y1, float z = 0) {
    return {x0, y0, z, x1, y0, z, x1, y1, z, x0, y0, z, x1, y1, z, x0, y1, z};
  }

  std::vector<uint8_t> Read(const Target& target) {
    return device->ReadPixels(target.color, target.width, target.height);
  }
  static Rgba At(const std::vector<uint8_t>& rows, int width, int x, int row) {
    size_t i = (size_t(row) * size_t(width) + size_t(x)) * 4;
    return {rows.at(i), rows.at(i + 1), rows.at(i + 2), rows.at(i + 3)};
  }
  static bool Near(Rgba a, Rgba b, int tolerance = 1) {
    for (size_t i = 0; i < 4; ++i)
      if (std::abs(a[i] - b[i]) > tolerance)
        return false;
    return true;
  }

  engine::LogCapture log{true};
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<GlDevice> device;
};

inline std::string ApiName(const ::testing::TestParamInfo<GlApi>& info) {
  return info.param == GlApi::Core33 ? "Core33" : "Gles30";
}

}  // namespace sc::test
