#pragma once
// SphereCollider: a sphere of `radius` (default 0.5) about the collider's centre; the radius
// scales with the largest axis of the lossyScale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  std::string_view TypeName() const override { return "SphereCollider"; }
  float radius() const { return _radius; }
  void SetRadius(float radius);
  void Fields(FieldVisitor& f) override;

 protected:
  ColliderGeometry ScaledShape(const Vector3& scale) const override;

 private:
  float _radius = 0.5f;
};

}  // namespace engine
