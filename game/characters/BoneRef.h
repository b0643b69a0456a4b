#pragma once
// BoneRef: one limb bone whose length follows a body factor in [-1, 1].
//
// Rules:
// - SetLenghtWithScale(f): local scale (1, 1 + f * 0.25, 1), stretched along the bone's own y.
// - SetLenghtWithPos(f): local position StartLocalPos * (1 + f * 0.25), so f = 0 keeps the
//   authored position and the bone never collapses onto its parent.
// - SetStartLocalPos records the current local position (authoring only).
// - A missing BoneTransform makes every call a no-op.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace game {

struct BoneRef {
  static constexpr float LengthRange = 0.25f;

  engine::Ref<engine::Transform> BoneTransform;
  engine::Vector3 StartLocalPos{0, 0, 0};
  bool LenghtWithPos = false;

  void SetLenghtWithScale(float factor) const;
  void SetLenghtWithPos(float factor) const;
  void SetStartLocalPos();

  template <class V>
  void Fields(V& f) {
    f("BoneTransform", BoneTransform);
    f("StartLocalPos", StartLocalPos);
    f("LenghtWithPos", LenghtWithPos);
  }
};

}  // namespace game
