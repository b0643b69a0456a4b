#pragma once
// VirtualCamera: a camera set-up (Cinemachine's virtual camera) that the CameraBrain on the
// main camera copies while it is live.
//
// Rules:
// - Live: among the active, enabled virtual cameras, the one of highest Priority; among equals,
//   the one enabled most recently (MoveToTopOfPrioritySubqueue counts as enabling).
// - Pose: with a Follow target, the position is the target's position + followOffset (world
//   axes); without one, the object's own position. With a LookAt target, the rotation faces
//   the target's position + lookAtOffset (world up); without one, the object's own rotation.
//   The brain writes the pose back to the object's transform each frame, so clearing a target
//   leaves the camera where it was.
// - The lens is fieldOfView (vertical degrees).
#include <cstdint>

#include "engine/camera/CameraPose.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {

class VirtualCamera final : public MonoBehaviour {
 public:
  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  int Priority() const { return _priority; }
  void SetPriority(int priority) { _priority = priority; }
  Transform* Follow() const { return _follow.get(); }
  void SetFollow(Transform* target) { _follow = target; }
  Transform* LookAt() const { return _lookAt.get(); }
  void SetLookAt(Transform* target) { _lookAt = target; }
  Vector3 followOffset() const { return _followOffset; }
  void SetFollowOffset(const Vector3& offset) { _followOffset = offset; }
  Vector3 lookAtOffset() const { return _lookAtOffset; }
  void SetLookAtOffset(const Vector3& offset) { _lookAtOffset = offset; }
  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }

  void MoveToTopOfPrioritySubqueue();
  // Later enabling gives a larger number; 0 before the first OnEnable.
  uint64_t activationOrder() const { return _activationOrder; }
  // The pose from the targets as they are now, also written to the transform.
  CameraPose UpdatePose();
  // Whether `other` would win against this one for liveness.
  bool LosesTo(const VirtualCamera& other) const;
  // Changes whenever a virtual camera is enabled or disabled (destroying disables), so a brain
  // searches the scene again only then.
  static uint64_t enabledSetVersion();

 private:
  int _priority = 10;
  Ref<Transform> _follow;
  Ref<Transform> _lookAt;
  Vector3 _followOffset{0, 0, -10};
  Vector3 _lookAtOffset{0, 0, 0};
  float _fieldOfView = 60;
  uint64_t _activationOrder = 0;
};

}  // namespace engine
