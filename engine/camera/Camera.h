#pragma once
// Camera: a view of the scene from its game object's transform, looking along +Z (forward),
// +Y up, onto the whole screen (Screen::width x Screen::height pixels).
//
// Projection rules (Unity's):
// - Screen points are pixels with the origin at the bottom left; viewport points run 0..1 over
//   the screen. The z of a screen or viewport point is the distance in world units along the
//   camera's forward axis from the camera (not from the near plane).
// - Perspective: fieldOfView is the vertical angle in degrees; orthographic: orthographicSize is
//   half the view's height in world units. aspect is width / height of the screen unless set.
// - ScreenToWorldPoint / ViewportToWorldPoint invert WorldToScreenPoint / WorldToViewportPoint
//   at the given z. ScreenPointToRay starts on the near plane; its direction runs from the
//   camera through the point (perspective) or along forward (orthographic).
// - The transform's scale plays no part.
// - Camera::main() is the first camera in hierarchy order that is active, enabled and tagged
//   "MainCamera"; null when there is none. It is looked up on every call.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace engine {

class Camera final : public Behaviour {
 public:
  static constexpr const char* MainCameraTag = "MainCamera";

  void Fields(FieldVisitor& f) override;

  static Camera* main();
  // Active, enabled cameras in hierarchy order.
  static std::vector<Camera*> allCameras();

  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
  float farClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float distance) { _farClipPlane = distance; }
  bool orthographic() const { return _orthographic; }
  void SetOrthographic(bool value) { _orthographic = value; }
  float orthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  float depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }
  Color backgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(const Color& color) { _backgroundColor = color; }

  float aspect() const;
  void SetAspect(float aspect) { _aspect = aspect; }
  void ResetAspect() { _aspect = 0; }
  int pixelWidth() const;
  int pixelHeight() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // For the renderer: OpenGL conventions (camera space looks down -Z, clip space -1..1).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

 private:
  // Half extents of the view at distance z along forward (perspective) or at any z (ortho).
  Vector2 HalfExtents(float z) const;

  float _fieldOfView = 60;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000;
  bool _orthographic = false;
  float _orthographicSize = 5;
  float _depth = 0;
  Color _backgroundColor{0.192f, 0.302f, 0.475f, 0};
  float _aspect = 0;  // 0: from the screen
};

}  // namespace engine
