#pragma once
// FrameSubmitter: the engine's submit step. A front end with a GPU attaches its device; then in
// RenderSubmit every frame whose draw list was extracted is drawn into the offscreen target at the
// extractor's target size. Without a device it does nothing.
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/gpu/FrameRenderer.h"
#include "engine/gpu/GpuDevice.h"

namespace engine {
class DrawExtractor;
}

namespace engine::gpu {

class FrameSubmitter : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Gpu;
  explicit FrameSubmitter(Engine& engine);
  ~FrameSubmitter() override;
  static FrameSubmitter& Of(Engine& engine);

  std::string_view name() const override { return "FrameSubmitter"; }
  std::span<const FramePhase> phases() const override;
  void Run(FramePhase phase) override;

  // The device stays the caller's and must outlive the attachment; null detaches.
  void Attach(GpuDevice* device);
  // The attached device (null: none), for readers of its frame statistics.
  GpuDevice* device() const { return _device; }
  FrameRenderer* renderer() { return _renderer.get(); }
  // Whether this frame was drawn.
  bool renderedThisFrame() const;

 private:
  Engine& _engine;
  GpuDevice* _device = nullptr;
  std::unique_ptr<FrameRenderer> _renderer;
  int64_t _renderedFrame = -1;
};

}  // namespace engine::gpu
