#pragma once
// ScreenshotRecorder: --screenshot-dir. Renders the game offscreen (EGL: under X or Xvfb, or with
// no display at all) and writes one PNG per screen change of the run, once the view has had time
// to open: "003-012.40-panel-opened-GameOverPanel.png" (number, game seconds, the change).
//
// Rules:
// - Make returns null when the folder cannot be made or no GL context can be made: the reason is
// logged and the run goes on
//   headless, losing nothing but the pictures.
// - Frames are drawn only when a picture is due; the rest of the run costs what it did.
// - A PNG that cannot be written is logged, naming the file; the run goes on.
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/GlDevice.h"
#include "engine/gpu/OffscreenContext.h"

namespace engine {
class Engine;
}

namespace app {

class ScreenshotRecorder {
 public:
  // The delay after a change before its picture: the open and fade tweens last up to 0.5 s.
  // Views shown before the first frame are taken at once.
  static constexpr double SettleSeconds = 0.6;

  static std::unique_ptr<ScreenshotRecorder> Make(engine::Engine& engine, std::string folder,
                                                  int width, int height);
  // On the device a front end attached to the engine's FrameSubmitter (a window): the pictures
  // are its render target, at its render resolution; the device stays the front end's.
  static std::unique_ptr<ScreenshotRecorder> MakeOnAttached(engine::Engine& engine,
                                                            std::string folder);
  ~ScreenshotRecorder();

  void OnScreenChange(const std::string& change);
  void BeforeFrame();  // asks for a frame when a picture is due
  void AfterFrame();   // writes the picture the frame drew
  int written() const { return _written; }

 private:
  struct Pending {
    std::string change;
    double due;
  };
  ScreenshotRecorder(engine::Engine& engine, std::string folder,
                     std::unique_ptr<engine::gpu::OffscreenContext> context);

  engine::Engine& _engine;
  std::string _folder;
  std::unique_ptr<engine::gpu::OffscreenContext> _context;
  std::unique_ptr<engine::gpu::GlDevice> _device;
  std::vector<Pending> _pending;
  std::string _capturing;
  int _written = 0;
};

}  // namespace app
