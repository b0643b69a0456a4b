#pragma once
// CapsuleCollider: a capsule of `radius` and total `height` (caps included) along `direction`
// (0 = X, 1 = Y, 2 = Z; default Y) about the collider's centre. The radius scales with the
// larger of the two other axes, the height with the capsule's own axis; a height below twice
// the radius makes it a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  std::string_view TypeName() const override { return "CapsuleCollider"; }
  float radius() const { return _radius; }
  void SetRadius(float radius);
  float height() const { return _height; }
  void SetHeight(float height);
  int direction() const { return _direction; }
  void SetDirection(int axis);  // values outside 0..2 are refused (logged)
  void Fields(FieldVisitor& f) override;

 protected:
  ColliderGeometry ScaledShape(const Vector3& scale) const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace engine
