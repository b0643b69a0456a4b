#pragma once
// BlendShapeRef: the fat and fit blend shapes of one skinned mesh, driven by the fat/fit factor.
//
// Rules:
// - SetBlends(f): fat weight |clamp(f, -1, 0)| * 100, fit weight clamp(f, 0, 1) * 100 (percent;
//   at most one of them is non-zero).
// - An index of NoBlendShape (9999) means the mesh has no such shape and is skipped; a missing
//   renderer skips both.
#include "engine/core/Ref.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

struct BlendShapeRef {
  static constexpr int NoBlendShape = 9999;

  engine::Ref<engine::SkinnedMeshRenderer> BlendRenderer;
  int FatBlendIndex = NoBlendShape;
  int FitBlendIndex = NoBlendShape;

  void SetBlends(float factor) const;

  template <class V>
  void Fields(V& f) {
    f("BlendRenderer", BlendRenderer);
    f("FatBlendIndex", FatBlendIndex);
    f("FitBlendIndex", FitBlendIndex);
  }
};

}  // namespace game
