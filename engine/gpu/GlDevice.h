#pragma once
// GlDevice: GpuDevice on OpenGL 3.3 core or OpenGL ES 3.0 through epoxy, on the context that is
// current when it is made (it must stay current, and alive, until the device is destroyed).
//
// Rules beyond GpuDevice's:
// - Shaders declare their uniform blocks as `uniform vec4 vs_params[N];` / `uniform vec4
//   fs_params[N];` and their textures as sampler2D uniforms named in ShaderDesc::textures.
// - Sampled images keep their rows as uploaded: texture coordinate v = 0 is the first (top) row.
//   A render target's v = 0 is the bottom of what was drawn (GL's origin); ReadPixels of a
//   render target flips it to rows top to bottom.
// - Checks::EveryCall asks glGetError after every call and logs an error naming the call;
//   Checks::PerFrame asks once in Commit (cheap enough for release).
#include <string>

#include "engine/gpu/GlApi.h"
#include "engine/gpu/GpuDevice.h"
#include "engine/gpu/SlotTable.h"

namespace engine::gpu {

class GlDevice final : public GpuDevice {
 public:
  enum class Checks { EveryCall, PerFrame };

  explicit GlDevice(GlApi api, Checks checks = Checks::PerFrame);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  Buffer MakeBuffer(const BufferDesc& desc) override;
  void UpdateBuffer(Buffer buffer, const void* data, size_t size) override;
  Image MakeImage(const ImageDesc& desc) override;
  void UpdateImage(Image image, int x, int y, int width, int height, const void* rgba) override;
  Shader MakeShader(const ShaderDesc& desc) override;
  Pipeline MakePipeline(const PipelineDesc& desc) override;
  Pass MakePass(const PassDesc& desc) override;
  void Destroy(Buffer buffer) override;
  void Destroy(Image image) override;
  void Destroy(Shader shader) override;
  void Destroy(Pipeline pipeline) override;
  void Destroy(Pass pass) override;

  void BeginPass(Pass pass, const PassAction& action, int width, int height) override;
  void ApplyViewport(int x, int y, int width, int height) override;
  void ApplyScissor(const ScissorRect& rect, bool enabled) override;
  void ApplyPipeline(Pipeline pipeline) override;
  void ApplyBindings(const Bindings& bindings) override;
  void ApplyUniforms(bool fragment, std::span<const float> values) override;
  void Draw(int first, int count, int instances = 1) override;
  void EndPass() override;
  void Commit() override;

  std::vector<uint8_t> ReadPixels(Image image, int width, int height) override;
  const FrameStats& stats() const override { return _lastStats; }
  std::string name() const override { return std::string(ToString(_api)); }

  // The header MakeShader puts in front of each stage's body.
  static std::string ShaderHeader(GlApi api);

 private:
  struct GlBuffer {
    unsigned id = 0;
    BufferType type = BufferType::Vertex;
    Usage usage = Usage::Immutable;
    size_t size = 0;
    std::string label;
  };
  struct GlImage {
    unsigned id = 0;
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    bool renderTarget = false;
    std::string label;
  };
  struct GlShader {
    unsigned program = 0;
    int vsParams = -1, fsParams = -1;  // uniform locations
    size_t vsBytes = 0, fsBytes = 0;
    size_t textures = 0;
    std::string label;
  };
  struct GlAttribute {
    int location = -1;
    VertexFormat format = VertexFormat::Float3;
    int offset = 0;
  };
  struct GlPipeline {
    PipelineDesc desc;
    std::vector<GlAttribute> attributes;
  };
  struct GlPass {
    unsigned framebuffer = 0;
    Image color, depth;
    std::string label;
  };

  bool Check(const char* call, const std::string& label = {});
  void RefuseOnce(const std::string& why);
  unsigned CompileStage(unsigned type, const std::string& body, const ShaderDesc& desc);
  void ApplyPipelineState(const PipelineDesc& desc);

  GlApi _api;
  Checks _checks;
  unsigned _vertexArray = 0;
  unsigned _readFramebuffer = 0;
  SlotTable<GlBuffer> _buffers;
  SlotTable<GlImage> _images;
  SlotTable<GlShader> _shaders;
  SlotTable<GlPipeline> _pipelines;
  SlotTable<GlPass> _passes;

  bool _inPass = false;
  unsigned _passFramebuffer = 0;
  uint32_t _pipeline = 0;  // applied in this pass
  bool _bound = false;
  unsigned _enabledAttributes = 0;  // bit per attribute location
  bool _refusedThisFrame = false;
  FrameStats _stats, _lastStats;
};

}  // namespace engine::gpu
