#include "engine/draw/ReadableSide.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Matrix4x4 ReadableReflection(const DrawCamera& camera, const Matrix4x4& plane) {
  if (camera.id == 0)
    return Matrix4x4(1.0f);  // no camera looks at it
  const Matrix4x4 clip = camera.projection * camera.view * plane;
  const Vector4 origin = clip * Vector4(0, 0, 0, 1);
  const Vector4 right = clip * Vector4(1, 0, 0, 1);
  if (origin.w <= 0 || right.w <= 0)
    return Matrix4x4(1.0f);  // behind the camera: nothing to read
  if (right.x / right.w >= origin.x / origin.w)
    return Matrix4x4(1.0f);
  return plane * glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1)) * glm::inverse(plane);
}

}  // namespace engine
