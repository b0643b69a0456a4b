#include "engine/core/Transform.h"

#include <cmath>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

// A parent scale of zero has no inverse, so SetParent stores 0 for that axis instead of infinity
// or NaN.
float SafeDivide(float value, float by) {
  return by == 0.0f ? 0.0f : value / by;
}

}  // namespace

// Defined where GameObject is a complete type, which freeing the owned children requires.
Transform::~Transform() = default;

// The same expressions, in the same order, as walking the parent chain on every read: the cached
// values are bit-identical to the uncached ones.
const Transform::World& Transform::world() const {
  if (!_worldDirty)
    return _world;
  const Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) *
                          glm::mat4_cast(_localRotation) * glm::scale(Matrix4x4(1.0f), _localScale);
  if (_parent) {
    const World& up = _parent->world();
    _world.localToWorld = up.localToWorld * local;
    _world.position = Vector3(up.localToWorld * Vector4(_localPosition, 1.0f));
    _world.rotation = up.rotation * _localRotation;
    _world.lossyScale = up.lossyScale * _localScale;
  } else {
    _world = World{local, _localPosition, _localRotation, _localScale};
  }
  _worldDirty = false;
  _inverseDirty = true;
  return _world;
}

const Matrix4x4& Transform::worldToLocal() const {
  const Matrix4x4& forward = world().localToWorld;
  if (_inverseDirty) {
    _worldToLocal = glm::inverse(forward);
    _inverseDirty = false;
  }
  return _worldToLocal;
}

void Transform::MarkWorldDirty() {
  if (_worldDirty)
    return;  // its subtree is dirty already
  _worldDirty = true;
  for (const auto& child : _children)
    child->transform().MarkWorldDirty();
}

void Transform::LinkParent(Transform* parent) {
  _parent = parent;
  _worldDirty = false;  // forces the walk: the subtree may be clean under the old parent
  MarkWorldDirty();
}

void Transform::CopyLocalPose(const Transform& from) {
  _localPosition = from._localPosition;
  _localRotation = from._localRotation;
  _localScale = from._localScale;
  MarkWorldDirty();
}

Vector3 Transform::position() const {
  return world().position;
}

void Transform::SetPosition(const Vector3& position) {
  _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
  MarkWorldDirty();
}

void Transform::SetLocalPosition(const Vector3& position) {
  _localPosition = position;
  MarkWorldDirty();
}

Quaternion Transform::rotation() const {
  return world().rotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
  const Quaternion world = glm::normalize(rotation);
  _localRotation = _parent ? glm::normalize(Quat::Inverse(_parent->rotation()) * world) : world;
  MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  _localRotation = glm::normalize(rotation);
  MarkWorldDirty();
}

Vector3 Transform::eulerAngles() const {
  return Quat::ToEuler(rotation());
}
void Transform::SetEulerAngles(const Vector3& degrees) {
  SetRotation(Quat::Euler(degrees));
}
Vector3 Transform::localEulerAngles() const {
  return Quat::ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  SetLocalRotation(Quat::Euler(degrees));
}

void Transform::SetLocalScale(const Vector3& scale) {
  _localScale = scale;
  MarkWorldDirty();
}

// Component-wise product up the chain: exact without rotated, non-uniform parents (Unity's
// lossyScale is an approximation there too).
Vector3 Transform::lossyScale() const {
  return world().lossyScale;
}

Vector3 Transform::forward() const {
  return rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::right() const {
  return rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::up() const {
  return rotation() * Vector3(0, 1, 0);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  return world().localToWorld;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  return worldToLocal();
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
  return Vector3(world().localToWorld * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  return Vector3(worldToLocal() * Vector4(point, 1.0f));
}

// Applies rotation alone, so the length is kept and neither position nor scale matters, unlike in
// TransformPoint.
Vector3 Transform::TransformDirection(const Vector3& direction) const {
  return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  return Quat::Inverse(rotation()) * direction;
}

void Transform::Translate(const Vector3& delta) {
  SetPosition(position() + delta);
}

void Transform::Rotate(const Vector3& eulerDegrees) {
  // Multiplying on the right turns the object about its own axes rather than its parent's.
  SetLocalRotation(_localRotation * Quat::Euler(eulerDegrees));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 direction = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation stays as it was.
  if (glm::length(direction) == 0.0f)
    return;
  SetRotation(Quat::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent)
    return;
  GameObject& object = gameObject();
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("Transform: cannot make '" + parent->name() + "' the parent of '" + name() +
                    "': it is that object or one of its children");
    return;
  }
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  const bool wasActive = object.activeInHierarchy();
  Scene& scene = object.scene();
  scene.Attach(scene.Detach(object), parent);
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1, 1, 1);
    SetLocalScale(Vector3(SafeDivide(worldScale.x, parentScale.x),
                          SafeDivide(worldScale.y, parentScale.y),
                          SafeDivide(worldScale.z, parentScale.z)));
  }
  const bool isActive = object.activeInHierarchy();
  if (wasActive != isActive) {
    if (isActive)
      scene.Activate(object);
    else
      scene.Deactivate(object);
  }
}

Transform& Transform::root() {
  Transform* top = this;
  while (top->_parent)
    top = top->_parent;
  return *top;
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    // The return type is a reference, so there is no null to hand back for a bad index.
    Debug::LogError("Transform child out of bounds");
    std::abort();
  }
  return _children[size_t(index)]->transform();
}

// Matches one name per level and backtracks: for "Arm/Hand", a first child "Arm" without a "Hand"
// is passed over and a second "Arm" is tried. The output is written on success alone.
bool Transform::FindPath(std::string_view path, Transform*& found) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (const auto& child : _children) {
    if (child->name() != head)
      continue;
    if (slash == std::string_view::npos) {
      found = &child->transform();
      return true;
    }
    // Two children may share a name; the path decides which one was meant.
    if (child->transform().FindPath(rest, found))
      return true;
  }
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  if (path.empty())
    return nullptr;
  Transform* found = nullptr;
  return FindPath(path, found) ? found : nullptr;
}

// The vector that owns this object: the parent's children, or the scene's roots, so an object
// without a parent must belong to a scene.
std::vector<std::unique_ptr<GameObject>>& Transform::siblings() const {
  return _parent ? _parent->_children : gameObject().scene()._roots;
}

int Transform::GetSiblingIndex() const {
  const auto& list = siblings();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &gameObject())
      return int(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = siblings();
  const int from = GetSiblingIndex();
  if (index < 0)
    index = 0;
  if (index >= int(list.size()))
    index = int(list.size()) - 1;
  if (index == from)
    return;
  std::unique_ptr<GameObject> moving = std::move(list[size_t(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(moving));
  gameObject().scene().StructureChanged();
}

void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(int(siblings().size()) - 1);
}

// Starts at the transform itself, so it counts as its own child.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* at = this; at; at = at->_parent)
    if (at == &ancestor)
      return true;
  return false;
}

}  // namespace engine
