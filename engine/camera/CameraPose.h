#pragma once
// CameraPose: where a camera is, where it looks and its lens: what virtual cameras produce and
// the brain blends.
#include "engine/math/Math.h"

namespace engine {

struct CameraPose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  float fieldOfView = 60;

  // Position and lens linearly, rotation along the shortest arc; t clamped to [0, 1].
  static CameraPose Lerp(const CameraPose& from, const CameraPose& to, float t) {
    t = Mathf::Clamp01(t);
    return {from.position + (to.position - from.position) * t,
            Quat::Slerp(from.rotation, to.rotation, t),
            Mathf::Lerp(from.fieldOfView, to.fieldOfView, t)};
  }
};

}  // namespace engine
