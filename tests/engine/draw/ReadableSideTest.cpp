#include "engine/draw/ReadableSide.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace sc::test {
namespace {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

float ScreenX(const engine::DrawCamera& camera, const Matrix4x4& world, Vector3 local) {
  const Vector4 clip = camera.projection * camera.view * world * Vector4(local, 1);
  return clip.x / clip.w;
}

struct ReadableCase {
  const char* name;
  Vector3 eye;
  float planeYawDegrees;
  bool mirrored;
};

// The camera looks at a text plane at the origin from several sides: after the reflection, the
// text's local +X always runs to the right on screen, and the reflection is only there when the
// camera sees the plane's back.
TEST(ReadableSide, WorldTextReadsLeftToRightFromEitherSide) {
  const ReadableCase cases[] = {
      {"front", {0, 0, 5}, 0, false},
      {"back", {0, 0, -5}, 0, true},
      {"turned, front", {0, 0, -5}, 180, false},
      {"turned, back", {0, 0, 5}, 180, true},
      {"from the side it faces", {5, 0, 0}, 90, false},
      {"from above and behind", {0, 4, -3}, 0, true},
  };
  for (const ReadableCase& c : cases) {
    engine::DrawCamera camera;
    camera.id = 1;
    camera.view = glm::lookAt(c.eye, Vector3(0), Vector3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.1f, 100.0f);
    const Matrix4x4 plane =
        glm::rotate(Matrix4x4(1.0f), glm::radians(c.planeYawDegrees), Vector3(0, 1, 0));
    const Matrix4x4 reflection = engine::ReadableReflection(camera, plane);
    const Matrix4x4 world = reflection * plane;
    EXPECT_GT(ScreenX(camera, world, {1, 0, 0}), ScreenX(camera, world, {0, 0, 0})) << c.name;
    EXPECT_EQ(reflection != Matrix4x4(1.0f), c.mirrored) << c.name;
    // The anchor stays where it is.
    EXPECT_NEAR(glm::length(Vector3(world * Vector4(0, 0, 0, 1))), 0.0f, 1e-5f) << c.name;
  }
}

TEST(ReadableSide, APlaneBehindTheCameraIsLeftAlone) {
  engine::DrawCamera camera;
  camera.id = 1;
  camera.view = glm::lookAt(Vector3(0, 0, 5), Vector3(0, 0, 10), Vector3(0, 1, 0));
  camera.projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.1f, 100.0f);
  EXPECT_EQ(engine::ReadableReflection(camera, Matrix4x4(1.0f)), Matrix4x4(1.0f));
}

}  // namespace
}  // namespace sc::test
