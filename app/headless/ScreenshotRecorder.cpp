#include "app/headless/ScreenshotRecorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/gpu/FrameSubmitter.h"
#include "engine/gpu/PngWriter.h"
#include "engine/log/Debug.h"
#include "engine/log/LogCapture.h"

namespace app {
namespace {

// "popup opened CharCustomization" -> "popup-opened-CharCustomization"
std::string FileSafe(const std::string& text) {
  std::string safe = text;
  std::replace_if(
      safe.begin(), safe.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '-');
  return safe;
}

// One line for the player: the context's own error (which EGL call failed where) goes into it.
std::unique_ptr<engine::gpu::OffscreenContext> MakeContext() {
  std::unique_ptr<engine::gpu::OffscreenContext> context;
  std::string why;
  {
    engine::LogCapture reasons;
    context = engine::gpu::OffscreenContext::Make(engine::gpu::GlApi::Core33);
    for (const engine::LogCapture::Line& line : reasons.lines())
      why += (why.empty() ? "" : "; ") + line.text;
  }
  if (!context)
    engine::Debug::LogError(
        "Screenshots: no GL context could be made, so no pictures are taken; "
        "the run plays on (" +
        why + ")");
  else if (!why.empty())
    engine::Debug::LogWarning("Screenshots: " + why);
  return context;
}

bool MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    engine::Debug::LogError("Screenshots: the folder " + folder + " cannot be made (" +
                            error.message() + "), so no pictures are taken; the run plays on");
  return !error;
}

}  // namespace

std::unique_ptr<ScreenshotRecorder> ScreenshotRecorder::MakeOnAttached(engine::Engine& engine,
                                                                       std::string folder) {
  if (!MakeFolder(folder))
    return nullptr;
  return std::unique_ptr<ScreenshotRecorder>(
      new ScreenshotRecorder(engine, std::move(folder), nullptr));
}

std::unique_ptr<ScreenshotRecorder> ScreenshotRecorder::Make(engine::Engine& engine,
                                                             std::string folder, int width,
                                                             int height) {
  if (!MakeFolder(folder))
    return nullptr;
  auto context = MakeContext();
  if (!context)
    return nullptr;
  std::unique_ptr<ScreenshotRecorder> recorder(
      new ScreenshotRecorder(engine, std::move(folder), std::move(context)));
  engine::DrawExtractor::Of(engine).SetTargetSize(width, height);
  return recorder;
}

ScreenshotRecorder::ScreenshotRecorder(engine::Engine& engine, std::string folder,
                                       std::unique_ptr<engine::gpu::OffscreenContext> context)
    : _engine(engine), _folder(std::move(folder)), _context(std::move(context)) {
  if (!_context)
    return;
  _device = std::make_unique<engine::gpu::GlDevice>(_context->api());
  engine::gpu::FrameSubmitter::Of(_engine).Attach(_device.get());
}

ScreenshotRecorder::~ScreenshotRecorder() {
  // The renderer's GPU objects go before the device, and the device before its context.
  if (_device && engine::Engine::currentOrNull())
    engine::gpu::FrameSubmitter::Of(_engine).Attach(nullptr);
  _device.reset();
}

void ScreenshotRecorder::OnScreenChange(const std::string& change) {
  // A view already shown before the first frame (the loading panel) has no opening to wait
  // for, and may be gone sooner than the settling time.
  const double settle = _engine.time().frameCount == 0 ? 0.0 : SettleSeconds;
  _pending.push_back({change, _engine.time().time + settle});
}

void ScreenshotRecorder::BeforeFrame() {
  if (!_capturing.empty() || _pending.empty() || _pending.front().due > _engine.time().time)
    return;
  _capturing = _pending.front().change;
  _pending.erase(_pending.begin());
  engine::DrawExtractor::Of(_engine).RequestFrame();
}

void ScreenshotRecorder::AfterFrame() {
  auto& submitter = engine::gpu::FrameSubmitter::Of(_engine);
  if (_capturing.empty() || !submitter.renderedThisFrame() || !submitter.renderer())
    return;
  engine::gpu::FrameRenderer& renderer = *submitter.renderer();
  const std::vector<uint8_t> pixels = renderer.ReadTarget();
  const std::string file = fmt::format("{}/{:03d}-{:06.2f}-{}.png", _folder, _written + 1,
                                       _engine.time().time, FileSafe(_capturing));
  _capturing.clear();
  if (engine::gpu::WritePng(file, renderer.targetWidth(), renderer.targetHeight(), pixels))
    ++_written;
}

}  // namespace app
