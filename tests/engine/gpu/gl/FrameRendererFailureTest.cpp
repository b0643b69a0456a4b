// A renderer shader that does not compile: the error names the shader, nothing is drawn, and
// rendering frames afterwards neither fails nor logs again.
#include <gtest/gtest.h>

#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/gpu/ForwardingDevice.h"
#include "engine/gpu/FrameRenderer.h"
#include "tests/engine/gpu/gl/GlTestScene.h"

namespace sc::test {
namespace {

// A GL device whose shader of one label gets a fragment stage that cannot compile.
class BreakingDevice final : public ForwardingDevice {
 public:
  BreakingDevice(GpuDevice& inner, std::string broken)
      : ForwardingDevice(inner), _broken(std::move(broken)) {}

  Shader MakeShader(const ShaderDesc& desc) override {
    ShaderDesc changed = desc;
    if (desc.label == _broken)
      changed.fragmentSource += "\nthis is not GLSL\n";
    return inner().MakeShader(changed);
  }

 private:
  std::string _broken;
};

class FrameRendererFailureTest : public GlTest {};

TEST_P(FrameRendererFailureTest, AShaderThatDoesNotCompileIsNamedAndNothingIsDrawn) {
  for (const char* shader : {"mesh shader", "quad shader", "sky shader", "blit shader"}) {
    SCOPED_TRACE(shader);
    BreakingDevice breaking(*device, shader);
    {
      engine::gpu::FrameRenderer renderer(breaking);
      EXPECT_FALSE(renderer.ok());
      const std::vector<std::string> errors = TakeErrors();
      ASSERT_FALSE(errors.empty());
      size_t naming = 0;
      for (const std::string& error : errors)
        naming += error.find(std::string("'") + shader + "'") != std::string::npos &&
                  error.find("does not compile") != std::string::npos;
      EXPECT_EQ(naming, 1u) << testing::PrintToString(errors);
      engine::DrawList list;
      engine::UiQuad quad;
      quad.position[1] = {32, 0};
      quad.position[2] = {32, 32};
      quad.position[3] = {0, 32};
      list.ui.push_back(quad);
      engine::Atlas atlas(64);
      for (int frame = 0; frame < 3; ++frame) {
        renderer.Render(list, atlas, 32, 32);
        breaking.Commit();
        EXPECT_EQ(breaking.stats().draws, 0);
      }
      EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    }
    TakeErrors();
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, FrameRendererFailureTest,
                         ::testing::Values(GlApi::Core33, GlApi::Gles30), ApiName);

}  // namespace
}  // namespace sc::test
