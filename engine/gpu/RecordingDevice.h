#pragma once
// RecordingDevice: a GpuDevice without a GPU. It records every call as a readable line and a
// structured entry, so CPU tests can check what a renderer asked for.
//
// Rules:
// - It checks what GlDevice checks (handles, draws inside a pass with a pipeline and bindings,
//   uniform sizes); a refused call is still recorded, marked refused, and logged once per frame.
// - Images keep their pixels (uploads and region updates applied) for tests to read; ReadPixels
//   returns zeros of the asked size.
// - Stats count as GlDevice counts: a pipeline change only when the applied pipeline differs.
#include <string>
#include <string_view>
#include <vector>

#include "engine/gpu/GpuDevice.h"
#include "engine/gpu/SlotTable.h"

namespace engine::gpu {

struct RecordedCall {
  std::string op;                // the method's name: "MakeBuffer", "Draw", ...
  uint32_t handle = 0;           // the resource made, updated, destroyed, begun or applied
  std::vector<int> ints;         // Draw: first, count, instances; BeginPass: width, height;
                                 // ApplyViewport/ApplyScissor: x, y, width, height (, enabled)
  std::vector<float> floats;     // ApplyUniforms: the values
  std::vector<uint32_t> images;  // ApplyBindings: the images in texture order
  bool fragment = false;         // ApplyUniforms: the stage
  bool refused = false;
  std::string line;  // e.g. "Draw 0 6 x1"
};

class RecordingDevice final : public GpuDevice {
 public:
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
  std::string name() const override { return "recording"; }

  const std::vector<RecordedCall>& calls() const { return _calls; }
  std::vector<std::string> Lines() const;
  std::string Text() const;  // the lines, one per row
  size_t Count(std::string_view op) const;
  size_t Refused() const;
  void Clear() { _calls.clear(); }

  // What a live handle was made from (data pointers cleared), or null.
  const BufferDesc* buffer(Buffer buffer) const;
  const ImageDesc* image(Image image) const;
  const ShaderDesc* shader(Shader shader) const;
  const PipelineDesc* pipeline(Pipeline pipeline) const;
  const PassDesc* pass(Pass pass) const;
  // An RGBA8 image's pixels, rows top to bottom; empty for depth images.
  const std::vector<uint8_t>* pixels(Image image) const;

 private:
  struct RecordedImage {
    ImageDesc desc;
    std::vector<uint8_t> rgba;
  };

  RecordedCall& Record(std::string op, uint32_t handle, std::string line);
  void Refuse(RecordedCall& call, std::string_view why);

  SlotTable<BufferDesc> _buffers;
  SlotTable<RecordedImage> _images;
  SlotTable<ShaderDesc> _shaders;
  SlotTable<PipelineDesc> _pipelines;
  SlotTable<PassDesc> _passes;

  std::vector<RecordedCall> _calls;
  bool _inPass = false;
  uint32_t _pipeline = 0;
  bool _bound = false;
  bool _refusedThisFrame = false;
  FrameStats _stats, _lastStats;
};

}  // namespace engine::gpu
