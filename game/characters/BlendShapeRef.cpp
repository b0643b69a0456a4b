/*
 * Turns one signed factor into the weights of two opposite blend shapes.
 */
#include "game/characters/BlendShapeRef.h"

#include <algorithm>
#include <cmath>

namespace game {

void BlendShapeRef::SetBlends(float factor) const {
  engine::SkinnedMeshRenderer* renderer = BlendRenderer.get();
  if (!renderer)
    return;
  // Each call writes both, so a change of sign clears the other: -0.25 gives fat 25, fit 0.
  if (FatBlendIndex != NoBlendShape)
    renderer->SetBlendShapeWeight(FatBlendIndex, std::fabs(std::clamp(factor, -1.0f, 0.0f)) * 100);
  if (FitBlendIndex != NoBlendShape)
    renderer->SetBlendShapeWeight(FitBlendIndex, std::clamp(factor, 0.0f, 1.0f) * 100);
}

}  // namespace game
