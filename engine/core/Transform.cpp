/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by walking up the _parent chain. Nothing is cached, so a change to a parent shows in its
 * descendants at the next read, at a cost that grows with depth. World setters convert into the
 * parent's space before storing. Reparenting and sibling order work on the vectors that own the
 * game objects, so moving an entry there moves ownership as well.
 */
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

// The parent's scale and rotation apply too: under an unrotated parent at x = 10 with scale 2, a
// local x of 1 gives a world x of 12.
Vector3 Transform::position() const {
  return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const Vector3& position) {
  _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

void Transform::SetLocalPosition(const Vector3& position) {
  _localPosition = position;
}

Quaternion Transform::rotation() const {
  return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
  const Quaternion world = glm::normalize(rotation);
  // Solves world = parent * local for local, hence the inverse on the left. Normalizing keeps
  // rounding errors from building up over repeated sets.
  _localRotation = _parent ? glm::normalize(Quat::Inverse(_parent->rotation()) * world) : world;
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  _localRotation = glm::normalize(rotation);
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
}

// Component-wise product up the chain: exact without rotated, non-uniform parents (Unity's
// lossyScale is an approximation there too).
Vector3 Transform::lossyScale() const {
  return _parent ? _parent->lossyScale() * _localScale : _localScale;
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
  // Read right to left: scale, then rotate, then translate. Another order would let the scale or
  // rotation distort the offset.
  Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) *
                    glm::mat4_cast(_localRotation) * glm::scale(Matrix4x4(1.0f), _localScale);
  return _parent ? _parent->localToWorldMatrix() * local : local;
}

// Needs a nonzero scale on every axis up the chain, since a matrix with a zero scale has no
// inverse.
Matrix4x4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
  return Vector3(localToWorldMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  return Vector3(worldToLocalMatrix() * Vector4(point, 1.0f));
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
  // IsChildOf also counts the transform itself, so this refuses both self-parenting and cycles,
  // which would make the parent walks endless.
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("Transform: cannot make '" + parent->name() + "' the parent of '" + name() +
                    "': it is that object or one of its children");
    return;
  }
  // World values and the active state must be read before the move, because they depend on the old
  // parent.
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
    // Undoes the new parent's scale: a world scale of 6 under a parent scale of 2 is stored as 3.
    _localScale =
        Vector3(SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                SafeDivide(worldScale.z, parentScale.z));
  }
  // Comes after the transform values are final, so callbacks see the object in its new place. A
  // move that leaves the active state unchanged triggers none.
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
  // Moved out first, since erasing a slot that still owned the object would free it. The index is
  // the final position: moving A to 2 in [A, B, C, D] goes through [B, C, D] to [B, C, A, D].
  std::unique_ptr<GameObject> moving = std::move(list[size_t(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(moving));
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
