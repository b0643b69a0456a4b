/*
 * Writes one limb bone's local scale or position from a signed factor; both setters compute
 * absolute values, so repeated calls with the same factor never accumulate.
 */
#include "game/characters/BoneRef.h"

namespace game {

void BoneRef::SetLenghtWithScale(float factor) const {
  if (engine::Transform* bone = BoneTransform.get())
    bone->SetLocalScale({1, 1 + factor * LengthRange, 1});
}

void BoneRef::SetLenghtWithPos(float factor) const {
  if (engine::Transform* bone = BoneTransform.get())
    bone->SetLocalPosition(StartLocalPos * (1 + factor * LengthRange));
}

void BoneRef::SetStartLocalPos() {
  if (engine::Transform* bone = BoneTransform.get())
    StartLocalPos = bone->localPosition();
}

}  // namespace game
