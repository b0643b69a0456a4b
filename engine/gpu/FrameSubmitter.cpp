#include "engine/gpu/FrameSubmitter.h"

#include "engine/core/Engine.h"
#include "engine/draw/DrawExtractor.h"

namespace engine::gpu {

SC_REGISTER_SUBSYSTEM(FrameSubmitter);

FrameSubmitter::FrameSubmitter(Engine& engine) : _engine(engine) {}

FrameSubmitter::~FrameSubmitter() = default;

FrameSubmitter& FrameSubmitter::Of(Engine& engine) {
  return engine.subsystem<FrameSubmitter>();
}

std::span<const FramePhase> FrameSubmitter::phases() const {
  static constexpr FramePhase kPhases[] = {FramePhase::RenderSubmit};
  return kPhases;
}

void FrameSubmitter::Attach(GpuDevice* device) {
  _renderer.reset();
  _device = device;
  if (_device)
    _renderer = std::make_unique<FrameRenderer>(*_device);
}

void FrameSubmitter::Run(FramePhase) {
  DrawExtractor& extractor = DrawExtractor::Of(_engine);
  if (!_renderer || !extractor.extractedThisFrame())
    return;
  _renderer->Render(extractor.list(), extractor.atlas(), extractor.targetWidth(),
                    extractor.targetHeight());
  _device->Commit();
  _renderedFrame = _engine.time().frameCount;
}

bool FrameSubmitter::renderedThisFrame() const {
  return _renderedFrame == _engine.time().frameCount;
}

}  // namespace engine::gpu
