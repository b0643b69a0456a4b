#pragma once
// BoxCollider: a box of `size` (local units, default 1 x 1 x 1) about the collider's centre.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  std::string_view TypeName() const override { return "BoxCollider"; }
  Vector3 size() const { return _size; }
  void SetSize(const Vector3& size);
  void Fields(FieldVisitor& f) override;

 protected:
  ColliderGeometry ScaledShape(const Vector3& scale) const override;

 private:
  Vector3 _size{1, 1, 1};
};

}  // namespace engine
