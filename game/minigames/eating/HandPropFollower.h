#pragma once
// HandPropFollower: keeps a prop (the food or bottle shown in a hand) on a bone of the athlete
// that holds it, since level props cannot be placed inside the athlete's own skeleton.
//
// Rules: every LateUpdate, with _target alive, this object takes the target's world position
// plus _offset (in the target's space) and the target's world rotation. Nothing without a target.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace game {

class HandPropFollower final : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void LateUpdate() override;

  engine::Transform* Target() const { return _target.get(); }

 private:
  engine::Ref<engine::Transform> _target;
  engine::Vector3 _offset{0, 0, 0};
};

}  // namespace game
