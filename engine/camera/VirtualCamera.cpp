/*
 * Decides which virtual camera ranks higher and computes each one's pose from its targets.
 * Enabling stamps a camera from one shared counter, LosesTo compares priority and then stamps, and
 * UpdatePose moves the transform before returning the pose.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

SC_REGISTER_COMPONENT(engine::VirtualCamera);

namespace engine {

namespace {
uint64_t activations = 0;
uint64_t enabledSetChanges = 0;
}  // namespace

uint64_t VirtualCamera::enabledSetVersion() {
  return enabledSetChanges;
}

void VirtualCamera::Fields(FieldVisitor& f) {
  f("_priority", _priority);
  f("_follow", _follow);
  f("_lookAt", _lookAt);
  f("_followOffset", _followOffset);
  f("_lookAtOffset", _lookAtOffset);
  f("_fieldOfView", _fieldOfView);
}

void VirtualCamera::OnEnable() {
  _activationOrder = ++activations;
  ++enabledSetChanges;
}

void VirtualCamera::OnDisable() {
  ++enabledSetChanges;
}

void VirtualCamera::MoveToTopOfPrioritySubqueue() {
  // Takes a fresh stamp but leaves enabledSetChanges alone, since the set of enabled cameras is
  // the same.
  _activationOrder = ++activations;
}

bool VirtualCamera::LosesTo(const VirtualCamera& other) const {
  if (_priority != other._priority)
    return _priority < other._priority;
  // With equal priorities, stamp 3 loses to stamp 5.
  return _activationOrder < other._activationOrder;
}

CameraPose VirtualCamera::UpdatePose() {
  Transform& own = transform();
  if (Transform* follow = _follow.get())
    own.SetPosition(follow->position() + _followOffset);
  if (Transform* lookAt = _lookAt.get()) {
    // Uses the position just set above, so the aim includes this call's follow move.
    const Vector3 toTarget = lookAt->position() + _lookAtOffset - own.position();
    // Closer than about 1e-6 units there is no usable direction, so the old rotation stays.
    if (glm::dot(toTarget, toTarget) > 1e-12f)
      own.SetRotation(Quat::LookRotation(toTarget));
  }
  return {own.position(), own.rotation(), _fieldOfView};
}

}  // namespace engine
