#pragma once
// TimedDevice: a GpuDevice that forwards every call to another and adds up the wall time spent
// inside it, by kind: uploads (buffer and image updates and makes), draws, and the rest (passes,
// pipelines, bindings, uniforms, commit). Under a software driver the draws carry its vertex
// work, so a frame's submit time splits into the renderer's own CPU work and the driver's.
#include <chrono>

#include "engine/gpu/GpuDevice.h"

namespace sc::bench {

class TimedDevice final : public engine::gpu::GpuDevice {
  // Adds its lifetime to a total.
  class Timer {
   public:
    explicit Timer(double& total) : _total(total) {}
    ~Timer() {
      _total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _begin)
                    .count();
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

   private:
    double& _total;
    std::chrono::steady_clock::time_point _begin = std::chrono::steady_clock::now();
  };

 public:
  struct Totals {
    double uploadMs = 0, drawMs = 0, stateMs = 0;
    double all() const { return uploadMs + drawMs + stateMs; }
  };

  explicit TimedDevice(engine::gpu::GpuDevice& inner) : _inner(inner) {}

  // The time since the last Take, then from zero again.
  Totals Take() {
    const Totals totals = _totals;
    _totals = {};
    return totals;
  }

  using Buffer = engine::gpu::Buffer;
  using Image = engine::gpu::Image;
  using Shader = engine::gpu::Shader;
  using Pipeline = engine::gpu::Pipeline;
  using Pass = engine::gpu::Pass;

  Buffer MakeBuffer(const engine::gpu::BufferDesc& d) override {
    const Timer timer(_totals.uploadMs);
    return _inner.MakeBuffer(d);
  }
  void UpdateBuffer(Buffer b, const void* data, size_t size) override {
    const Timer timer(_totals.uploadMs);
    _inner.UpdateBuffer(b, data, size);
  }
  Image MakeImage(const engine::gpu::ImageDesc& d) override {
    const Timer timer(_totals.uploadMs);
    return _inner.MakeImage(d);
  }
  void UpdateImage(Image i, int x, int y, int w, int h, const void* rgba) override {
    const Timer timer(_totals.uploadMs);
    _inner.UpdateImage(i, x, y, w, h, rgba);
  }
  Shader MakeShader(const engine::gpu::ShaderDesc& d) override { return _inner.MakeShader(d); }
  Pipeline MakePipeline(const engine::gpu::PipelineDesc& d) override {
    return _inner.MakePipeline(d);
  }
  Pass MakePass(const engine::gpu::PassDesc& d) override { return _inner.MakePass(d); }
  void Destroy(Buffer b) override { _inner.Destroy(b); }
  void Destroy(Image i) override { _inner.Destroy(i); }
  void Destroy(Shader s) override { _inner.Destroy(s); }
  void Destroy(Pipeline p) override { _inner.Destroy(p); }
  void Destroy(Pass p) override { _inner.Destroy(p); }

  void BeginPass(Pass p, const engine::gpu::PassAction& a, int w, int h) override {
    const Timer timer(_totals.stateMs);
    _inner.BeginPass(p, a, w, h);
  }
  void ApplyViewport(int x, int y, int w, int h) override {
    const Timer timer(_totals.stateMs);
    _inner.ApplyViewport(x, y, w, h);
  }
  void ApplyScissor(const engine::gpu::ScissorRect& r, bool enabled) override {
    const Timer timer(_totals.stateMs);
    _inner.ApplyScissor(r, enabled);
  }
  void ApplyPipeline(Pipeline p) override {
    const Timer timer(_totals.stateMs);
    _inner.ApplyPipeline(p);
  }
  void ApplyBindings(const engine::gpu::Bindings& b) override {
    const Timer timer(_totals.stateMs);
    _inner.ApplyBindings(b);
  }
  void ApplyUniforms(bool fragment, std::span<const float> values) override {
    const Timer timer(_totals.stateMs);
    _inner.ApplyUniforms(fragment, values);
  }
  void Draw(int first, int count, int instances) override {
    const Timer timer(_totals.drawMs);
    _inner.Draw(first, count, instances);
  }
  void EndPass() override {
    const Timer timer(_totals.stateMs);
    _inner.EndPass();
  }
  void Commit() override {
    const Timer timer(_totals.stateMs);
    _inner.Commit();
  }

  std::vector<uint8_t> ReadPixels(Image i, int w, int h) override {
    return _inner.ReadPixels(i, w, h);
  }
  const engine::gpu::FrameStats& stats() const override { return _inner.stats(); }
  std::string name() const override { return _inner.name(); }

 private:
  engine::gpu::GpuDevice& _inner;
  Totals _totals;
};

}  // namespace sc::bench
