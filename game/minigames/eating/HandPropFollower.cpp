/*
 * Copies a target's pose onto this object once per LateUpdate.
 */
#include "game/minigames/eating/HandPropFollower.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"

namespace game {

SC_REGISTER_COMPONENT(HandPropFollower);

void HandPropFollower::Fields(engine::FieldVisitor& f) {
  f("_target", _target);
  f("_offset", _offset);
}

void HandPropFollower::LateUpdate() {
  engine::Transform* target = _target.get();
  if (!target)
    return;
  // The offset goes through the target's transform, so it turns with the bone instead of staying
  // fixed along the world axes.
  transform().SetPosition(target->TransformPoint(_offset));
  transform().SetRotation(target->rotation());
}

}  // namespace game
