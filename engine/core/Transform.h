#pragma once
// Transform: position, rotation and scale of a GameObject, and its place in the hierarchy.
// Rotations are quaternions; Euler helpers take degrees in Unity's Z-X-Y order.
// Children are owned through their parent's Transform; sibling order is hierarchy order.
// World values are cached and rebuilt lazily: a change of the local pose or the parent marks the
// transform and its subtree dirty (a clean transform always has clean ancestors).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Transform final : public Component {
 public:
  ~Transform() override;
  std::string_view TypeName() const override { return "Transform"; }

  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& position);

  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  Quaternion localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& rotation);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& scale);
  Vector3 lossyScale() const;

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;
  Vector3 TransformDirection(const Vector3& direction) const;
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  void Translate(const Vector3& delta);      // world space
  void Rotate(const Vector3& eulerDegrees);  // local space, as Unity's default
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

  Transform* parent() const { return _parent; }
  // worldPositionStays keeps the world pose; false keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return int(_children.size()); }
  Transform& GetChild(int index) const;
  // A child by name, or a path "a/b/c" below this transform; null when missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too, as in Unity

 private:
  friend class GameObject;
  friend class Scene;
  friend class ObjectCopier;
  Transform() = default;
  std::vector<std::unique_ptr<GameObject>>& siblings() const;
  bool FindPath(std::string_view path, Transform*& found) const;

  // What the world reads derive from, computed from the parent's cached values.
  struct World {
    Matrix4x4 localToWorld{1.0f};
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 lossyScale{1, 1, 1};
  };
  const World& world() const;
  const Matrix4x4& worldToLocal() const;
  void MarkWorldDirty();
  // The only ways friends change the parent link or copy a pose, so the cache cannot go stale.
  void LinkParent(Transform* parent);
  void CopyLocalPose(const Transform& from);

  Vector3 _localPosition{0, 0, 0};
  Quaternion _localRotation{1, 0, 0, 0};
  Vector3 _localScale{1, 1, 1};
  Transform* _parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> _children;  // a parent owns its children
  mutable World _world;
  mutable Matrix4x4 _worldToLocal{1.0f};
  mutable bool _worldDirty = true;
  mutable bool _inverseDirty = true;
};

}  // namespace engine
