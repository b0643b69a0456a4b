#pragma once
// UiBatcher: the UI quads of a frame as vertex and index arrays and the draws that cover them.
//
// Rules:
// - Batches keep painter's order: a batch is a run of neighbouring quads with the same atlas
//   page, clip rect and blend; any change starts the next one. Quads are never reordered.
// - Four vertices per quad (the quad's corner order), six indices (0 1 2, 0 2 3); a batch's
//   indices are [firstQuad * 6, (firstQuad + quadCount) * 6).
// - Clip rects with a negative width all mean "no clip" and compare equal.
#include <cstdint>
#include <vector>

#include "engine/draw/DrawList.h"

namespace engine {

// Float2 position (canvas pixels), Float2 UV, UByte4N colour.
struct UiVertex {
  Vector2 position{0.0f};
  Vector2 uv{0.0f};
  uint8_t color[4] = {255, 255, 255, 255};
};

struct UiBatch {
  int firstQuad = 0;
  int quadCount = 0;
  int page = 0;
  Vector4 clip{0, 0, -1, -1};
  UiBlend blend = UiBlend::Alpha;

  int firstIndex() const { return firstQuad * 6; }
  int indexCount() const { return quadCount * 6; }
  bool clipped() const { return clip.z >= 0; }
};

class UiBatcher {
 public:
  void Build(const std::vector<UiQuad>& quads);

  const std::vector<UiBatch>& batches() const { return _batches; }
  const std::vector<UiVertex>& vertices() const { return _vertices; }
  const std::vector<uint32_t>& indices() const { return _indices; }

 private:
  std::vector<UiBatch> _batches;
  std::vector<UiVertex> _vertices;
  std::vector<uint32_t> _indices;
};

}  // namespace engine
