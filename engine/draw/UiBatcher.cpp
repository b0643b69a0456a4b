#include "engine/draw/UiBatcher.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector4 BatchClipOf(const UiQuad& quad) {
  return quad.clip.z < 0 ? Vector4(0, 0, -1, -1) : quad.clip;
}

uint8_t BatchUnorm8(float value) {
  return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void UiBatcher::Build(const std::vector<UiQuad>& quads) {
  _batches.clear();
  _vertices.clear();
  _indices.clear();
  _vertices.reserve(quads.size() * 4);
  _indices.reserve(quads.size() * 6);
  for (const UiQuad& quad : quads) {
    const auto first = uint32_t(_vertices.size());
    for (size_t i = 0; i < 4; ++i) {
      UiVertex vertex;
      vertex.position = quad.position[i];
      vertex.uv = quad.uv[i];
      vertex.color[0] = BatchUnorm8(quad.color.r);
      vertex.color[1] = BatchUnorm8(quad.color.g);
      vertex.color[2] = BatchUnorm8(quad.color.b);
      vertex.color[3] = BatchUnorm8(quad.color.a);
      _vertices.push_back(vertex);
    }
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
      _indices.push_back(first + index);
    const Vector4 clip = BatchClipOf(quad);
    if (!_batches.empty()) {
      UiBatch& last = _batches.back();
      if (last.page == quad.page && last.clip == clip && last.blend == quad.blend) {
        ++last.quadCount;
        continue;
      }
    }
    const int index = int(first / 4);
    _batches.push_back({index, 1, quad.page, clip, quad.blend});
  }
}

}  // namespace engine
