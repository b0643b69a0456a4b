/*
 * Converts points between world, viewport and screen space and builds the matrices for rendering.
 * World conversions pass through viewport space, and the screen versions only add a scaling by the
 * pixel size. HalfExtents supplies the view's size to the point conversions and the orthographic
 * matrix, so these agree on field of view and aspect.
 */
#include "engine/camera/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/Screen.h"

SC_REGISTER_COMPONENT(engine::Camera);

namespace engine {

void Camera::Fields(FieldVisitor& f) {
  f("_fieldOfView", _fieldOfView);
  f("_nearClipPlane", _nearClipPlane);
  f("_farClipPlane", _farClipPlane);
  f("_orthographic", _orthographic);
  f("_orthographicSize", _orthographicSize);
  f("_depth", _depth);
  f("_backgroundColor", _backgroundColor);
}

Camera* Camera::main() {
  for (Camera* camera : allCameras())
    if (camera->gameObject().tag() == MainCameraTag)
      return camera;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  return FindObjectsOfType<Camera>();
}

void Camera::SetFieldOfView(float degrees) {
  // At 0 degrees the view would have no extent to divide by, and towards 180 the tangent of the
  // half angle grows without bound.
  _fieldOfView = Mathf::Clamp(degrees, 0.00001f, 179.0f);
}

float Camera::aspect() const {
  // Zero or a negative override means the screen's ratio is used; the cast to float avoids integer
  // division.
  return _aspect > 0 ? _aspect : float(pixelWidth()) / float(pixelHeight());
}

int Camera::pixelWidth() const {
  return Screen::width();
}

int Camera::pixelHeight() const {
  return Screen::height();
}

Vector2 Camera::HalfExtents(float z) const {
  // With a 60 degree view at z = 10 the half height is 10 * tan(30°), about 5.77. A negative z
  // gives negative extents.
  const float halfHeight =
      _orthographic ? _orthographicSize : z * std::tan(_fieldOfView * 0.5f * Mathf::Deg2Rad);
  return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  // Undoes translation, then rotation, leaving x to the right, y up and z as the distance ahead.
  const Vector3 local = Quat::Inverse(transform().rotation()) * (world - transform().position());
  // A point on the camera plane has no perspective image; keep the sign and stay finite.
  float z = local.z;
  if (!_orthographic && std::fabs(z) < 1e-6f)
    z = z < 0 ? -1e-6f : 1e-6f;
  const Vector2 half = HalfExtents(z);
  // Returns the true local.z, not the nudged z used for dividing. With half extents (10, 5), a
  // local x of 5 maps to 0.75.
  return {0.5f + 0.5f * local.x / half.x, 0.5f + 0.5f * local.y / half.y, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Vector2 half = HalfExtents(viewport.z);
  // Reverses the mapping above: 0.75 becomes 0.5 of the half width, so 5 when that is 10.
  const Vector3 local((viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, viewport.z);
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  return {screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  return {viewport.x * float(pixelWidth()), viewport.y * float(pixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const Vector3 origin = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, _nearClipPlane));
  // Orthographic rays are parallel, so they differ in origin but not in direction.
  if (_orthographic)
    return Ray(origin, transform().forward());
  // The near plane point minus the camera position is the direction, which would be a zero vector
  // for a near distance of 0.
  return Ray(origin, origin - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Matrix4x4 pose =
      glm::translate(Matrix4x4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  // The flip must come after the inverse pose: a point 10 units ahead is at z = +10 in the
  // transform's space and at -10 in OpenGL camera space.
  return glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
  if (_orthographic) {
    // The argument has no effect here, as orthographic extents ignore z.
    const Vector2 half = HalfExtents(1);
    return glm::ortho(-half.x, half.x, -half.y, half.y, _nearClipPlane, _farClipPlane);
  }
  return glm::perspective(_fieldOfView * Mathf::Deg2Rad, aspect(), _nearClipPlane, _farClipPlane);
}

}  // namespace engine
