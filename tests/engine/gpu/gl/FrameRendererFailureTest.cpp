// A renderer shader that does not compile: the error names the shader, nothing is drawn, and
// rendering frames afterwards neither fails nor logs again.
#include <gtest/gtest.h>

#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/gpu/FrameRenderer.h"
#include "tests/engine/gpu/gl/GlTestScene.h"

namespace sc::test {
namespace {

// A GL device whose shader of one label gets a fragment stage that cannot compile.
class BreakingDevice final : public GpuDevice {
 public:
  BreakingDevice(GpuDevice& inner, std::string broken)
      : _inner(inner), _broken(std::move(broken)) {}

  Shader MakeShader(const ShaderDesc& desc) override {
    ShaderDesc changed = desc;
    if (desc.label == _broken)
      changed.fragmentSource += "\nthis is not GLSL\n";
    return _inner.MakeShader(changed);
  }
  Buffer MakeBuffer(const BufferDesc& desc) override { return _inner.MakeBuffer(desc); }
  void UpdateBuffer(Buffer b, const void* data, size_t size) override {
    _inner.UpdateBuffer(b, data, size);
  }
  Image MakeImage(const ImageDesc& desc) override { return _inner.MakeImage(desc); }
  void UpdateImage(Image image, int x, int y, int width, int height, const void* pixels) override {
    _inner.UpdateImage(image, x, y, width, height, pixels);
  }
  Pipeline MakePipeline(const PipelineDesc& desc) override { return _inner.MakePipeline(desc); }
  Pass MakePass(const PassDesc& desc) override { return _inner.MakePass(desc); }
  void Destroy(Buffer b) override { _inner.Destroy(b); }
  void Destroy(Image i) override { _inner.Destroy(i); }
  void Destroy(Shader s) override { _inner.Destroy(s); }
  void Destroy(Pipeline p) override { _inner.Destroy(p); }
  void Destroy(Pass p) override { _inner.Destroy(p); }
  void BeginPass(Pass pass, const PassAction& action, int width, int height) override {
    _inner.BeginPass(pass, action, width, height);
  }
  void ApplyViewport(int x, int y, int width, int height) override {
    _inner.ApplyViewport(x, y, width, height);
  }
  void ApplyScissor(const ScissorRect& rect, bool enabled) override {
    _inner.ApplyScissor(rect, enabled);
  }
  void ApplyPipeline(Pipeline pipeline) override { _inner.ApplyPipeline(pipeline); }
  void ApplyBindings(const Bindings& bindings) override { _inner.ApplyBindings(bindings); }
  void ApplyUniforms(bool fragment, std::span<const float> values) override {
    _inner.ApplyUniforms(fragment, values);
  }
  void Draw(int first, int count, int instances) override { _inner.Draw(first, count, instances); }
  void EndPass() override { _inner.EndPass(); }
  void Commit() override { _inner.Commit(); }
  std::vector<uint8_t> ReadPixels(Image image, int width, int height) override {
    return _inner.ReadPixels(image, width, height);
  }
  const FrameStats& stats() const override { return _inner.stats(); }
  std::string name() const override { return _inner.name(); }

 private:
  GpuDevice& _inner;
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
