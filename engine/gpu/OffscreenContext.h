#pragma once
// OffscreenContext: an OpenGL context without a window, for headless rendering and tests. EGL on
// Mesa's surfaceless platform first (no display server needed), then EGL's device platform, then
// the default display (X11, e.g. under Xvfb). The context is current on the calling thread when
// Make returns; it draws into a small pbuffer (the default target) or, where the platform has
// none, only into passes.
//
// Rules:
// - Make returns null when no platform gives a context, after logging one error that names each
//   platform's failing EGL call and error code; callers then stay headless.
// - A GlDevice on this context must be destroyed before the context.
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/GlApi.h"

namespace engine::gpu {

enum class EglPlatform { Surfaceless, Device, Default };

struct OffscreenOptions {
  int width = 16, height = 16;  // of the default target
  std::vector<EglPlatform> platforms{EglPlatform::Surfaceless, EglPlatform::Device,
                                     EglPlatform::Default};
};

class OffscreenContext {
 public:
  static std::unique_ptr<OffscreenContext> Make(GlApi api, const OffscreenOptions& options = {});
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool MakeCurrent();
  GlApi api() const { return _api; }
  EglPlatform platform() const { return _platform; }
  bool hasDefaultTarget() const { return _surface != nullptr; }
  int width() const { return _width; }
  int height() const { return _height; }
  // GL_RENDERER and GL_VERSION, e.g. "llvmpipe (LLVM 15.0.6, 256 bits); 4.5 (Core Profile) Mesa".
  const std::string& description() const { return _description; }

 private:
  OffscreenContext() = default;
  std::string CreateContext(void* config);  // what failed, or empty

  GlApi _api = GlApi::Core33;
  EglPlatform _platform = EglPlatform::Surfaceless;
  void* _display = nullptr;
  void* _context = nullptr;
  void* _surface = nullptr;
  int _width = 0, _height = 0;
  std::string _description;
};

std::string_view ToString(EglPlatform platform);

}  // namespace engine::gpu
