#include "engine/gpu/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <array>

#include "engine/log/Debug.h"

namespace engine::gpu {

namespace {

const char* EglErrorName(EGLint error) {
  switch (error) {
    case EGL_SUCCESS:
      return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
      return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
      return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
      return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
      return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
      return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
      return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE:
      return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY:
      return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
      return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP:
      return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW:
      return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER:
      return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE:
      return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST:
      return "EGL_CONTEXT_LOST";
    default:
      return "unknown EGL error";
  }
}

std::string EglFailure(const char* call) {
  return fmt::format("{} failed ({})", call, EglErrorName(eglGetError()));
}

bool EglClientHas(const char* extension) {
  return epoxy_has_egl_extension(EGL_NO_DISPLAY, extension);
}

EGLDisplay EglOpenDisplay(EglPlatform platform, std::string& why) {
  bool platformBase = EglClientHas("EGL_EXT_platform_base");
  EGLDisplay display = EGL_NO_DISPLAY;
  switch (platform) {
    case EglPlatform::Surfaceless:
      if (!platformBase || !EglClientHas("EGL_MESA_platform_surfaceless")) {
        why = "EGL_MESA_platform_surfaceless is not offered";
        return EGL_NO_DISPLAY;
      }
      display =
          eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      break;
    case EglPlatform::Device: {
      if (!platformBase || !EglClientHas("EGL_EXT_platform_device") ||
          !EglClientHas("EGL_EXT_device_enumeration")) {
        why = "EGL_EXT_platform_device is not offered";
        return EGL_NO_DISPLAY;
      }
      std::array<EGLDeviceEXT, 8> devices{};
      EGLint count = 0;
      if (!eglQueryDevicesEXT(EGLint(devices.size()), devices.data(), &count) || count == 0) {
        why = count == 0 ? "no EGL device" : EglFailure("eglQueryDevicesEXT");
        return EGL_NO_DISPLAY;
      }
      display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
      break;
    }
    case EglPlatform::Default:
      display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
      break;
  }
  if (display == EGL_NO_DISPLAY)
    why = EglFailure("eglGetDisplay");
  return display;
}

// An exact RGBA8 config: the first one EGL offers may be 10-10-10-2, which would blunt alpha.
EGLConfig EglChooseRgba8(EGLDisplay display, GlApi api) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE,
                               api == GlApi::Core33 ? EGL_OPENGL_BIT : EGL_OPENGL_ES3_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               24,
                               EGL_STENCIL_SIZE,
                               8,
                               EGL_NONE};
  std::array<EGLConfig, 64> configs{};
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, configs.data(), EGLint(configs.size()), &count) ||
      count == 0)
    return nullptr;
  for (EGLint i = 0; i < count; ++i) {
    EGLint red = 0, alpha = 0;
    eglGetConfigAttrib(display, configs[size_t(i)], EGL_RED_SIZE, &red);
    eglGetConfigAttrib(display, configs[size_t(i)], EGL_ALPHA_SIZE, &alpha);
    if (red == 8 && alpha == 8)
      return configs[size_t(i)];
  }
  return configs[0];
}

}  // namespace

std::string_view ToString(EglPlatform platform) {
  switch (platform) {
    case EglPlatform::Surfaceless:
      return "surfaceless";
    case EglPlatform::Device:
      return "device";
    case EglPlatform::Default:
      return "default display";
  }
  return "?";
}

std::unique_ptr<OffscreenContext> OffscreenContext::Make(GlApi api,
                                                         const OffscreenOptions& options) {
  std::string failures;
  for (EglPlatform platform : options.platforms) {
    std::string why;
    std::unique_ptr<OffscreenContext> made(new OffscreenContext());
    made->_api = api;
    made->_platform = platform;
    made->_width = options.width;
    made->_height = options.height;
    EGLDisplay display = EglOpenDisplay(platform, why);
    made->_display = display;
    EGLConfig config = nullptr;
    if (display == EGL_NO_DISPLAY) {
      // why says which call failed
    } else if (!eglInitialize(display, nullptr, nullptr)) {
      why = EglFailure("eglInitialize");
    } else if (!eglBindAPI(api == GlApi::Core33 ? EGL_OPENGL_API : EGL_OPENGL_ES_API)) {
      why = EglFailure("eglBindAPI");
    } else if (!(config = EglChooseRgba8(display, api))) {
      why = fmt::format("no RGBA8 config for {} ({})", ToString(api), EglErrorName(eglGetError()));
    } else {
      why = made->CreateContext(config);
    }
    if (why.empty())
      return made;
    failures += fmt::format("{}{}: {}", failures.empty() ? "" : "; ", ToString(platform), why);
  }
  Debug::LogError(fmt::format("No offscreen {} context, rendering stays off: {}", ToString(api),
                              failures.empty() ? "no EGL platform to try" : failures));
  return nullptr;
}

std::string OffscreenContext::CreateContext(void* config) {
  std::vector<EGLint> attributes{EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION,
                                 _api == GlApi::Core33 ? 3 : 0};
  if (_api == GlApi::Core33)
    attributes.insert(attributes.end(),
                      {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT});
  attributes.push_back(EGL_NONE);
  _context = eglCreateContext(_display, config, EGL_NO_CONTEXT, attributes.data());
  if (_context == EGL_NO_CONTEXT)
    return EglFailure("eglCreateContext");
  const EGLint size[] = {EGL_WIDTH, _width, EGL_HEIGHT, _height, EGL_NONE};
  _surface = eglCreatePbufferSurface(_display, config, size);
  if (_surface == EGL_NO_SURFACE &&
      !epoxy_has_egl_extension(_display, "EGL_KHR_surfaceless_context"))
    return EglFailure("eglCreatePbufferSurface");
  if (!MakeCurrent())
    return EglFailure("eglMakeCurrent");
  int version = epoxy_gl_version();
  bool desktop = epoxy_is_desktop_gl();
  if (desktop != (_api == GlApi::Core33) || version < (desktop ? 33 : 30))
    return fmt::format("the context is {} {}.{}", desktop ? "GL" : "GLES", version / 10,
                       version % 10);
  _description = fmt::format("{}; {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                             reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return {};
}

OffscreenContext::~OffscreenContext() {
  if (_display == EGL_NO_DISPLAY)
    return;
  if (eglGetCurrentContext() == _context && _context != EGL_NO_CONTEXT)
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (_surface != EGL_NO_SURFACE)
    eglDestroySurface(_display, _surface);
  if (_context != EGL_NO_CONTEXT)
    eglDestroyContext(_display, _context);
  // The display stays initialised: EGL shares it among every context of the process on that
  // platform, and terminating it would pull the others' away.
}

bool OffscreenContext::MakeCurrent() {
  return eglMakeCurrent(_display, _surface, _surface, _context) == EGL_TRUE;
}

}  // namespace engine::gpu
