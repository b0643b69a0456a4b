#pragma once
// GlApi: which OpenGL a context and a GlDevice speak. Shaders differ only in their header.
#include <string_view>

namespace engine::gpu {

enum class GlApi { Core33, Gles30 };  // desktop OpenGL 3.3 core; OpenGL ES 3.0

inline std::string_view ToString(GlApi api) {
  return api == GlApi::Core33 ? "GL 3.3 core" : "GLES 3.0";
}

}  // namespace engine::gpu
