#pragma once
// ForwardingDevice: a GpuDevice that passes every call to another device. Wrappers that change
// or watch a few calls (a timing bench, a test's failing driver) derive from it and override
// only those.
#include "engine/gpu/GpuDevice.h"

namespace engine::gpu {

class ForwardingDevice : public GpuDevice {
 public:
  explicit ForwardingDevice(GpuDevice& inner) : _inner(inner) {}

  Buffer MakeBuffer(const BufferDesc& desc) override { return _inner.MakeBuffer(desc); }
  void UpdateBuffer(Buffer buffer, const void* data, size_t size) override {
    _inner.UpdateBuffer(buffer, data, size);
  }
  Image MakeImage(const ImageDesc& desc) override { return _inner.MakeImage(desc); }
  void UpdateImage(Image image, int x, int y, int width, int height, const void* rgba) override {
    _inner.UpdateImage(image, x, y, width, height, rgba);
  }
  Shader MakeShader(const ShaderDesc& desc) override { return _inner.MakeShader(desc); }
  Pipeline MakePipeline(const PipelineDesc& desc) override { return _inner.MakePipeline(desc); }
  Pass MakePass(const PassDesc& desc) override { return _inner.MakePass(desc); }
  void Destroy(Buffer buffer) override { _inner.Destroy(buffer); }
  void Destroy(Image image) override { _inner.Destroy(image); }
  void Destroy(Shader shader) override { _inner.Destroy(shader); }
  void Destroy(Pipeline pipeline) override { _inner.Destroy(pipeline); }
  void Destroy(Pass pass) override { _inner.Destroy(pass); }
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

 protected:
  GpuDevice& inner() { return _inner; }

 private:
  GpuDevice& _inner;
};

}  // namespace engine::gpu
