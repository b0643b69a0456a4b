// Projection between world, screen and viewport; screen rays; Camera::main.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quat;
using engine::Screen;
using engine::Vector3;

// Compares axis by axis, so a failure tells which component is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public sc::test::EngineTest {
 protected:
  // The screen size is static and outlives a test. It is reset before each test, to start from
  // 1080 x 1920 whatever ran earlier, and after it, so that a changed resolution does not leak
  // out.
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }

  // Gives the object the MainCamera tag that Camera::main() looks for. Each call makes a new
  // object, so calling it twice leaves two tagged cameras.
  Camera& MakeCamera(const Vector3& position, const Vector3& euler) {
    GameObject& object = GameObject::Create("Main Camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles(euler);
    return object.AddComponent<Camera>();
  }
};

TEST_F(CameraTest, KnownPointsLandWhereThePerspectiveSaysThey) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  // At depth d the view reaches d * half up and down, and d * half * aspect to each side. In the
  // last case the depth is 4, so 2 * half is halfway to the edge: x = 540 - 270 = 270 and y = 960
  // + 480 = 1440. Screen y grows upwards from the bottom, and z carries the depth.
  const float half = std::tan(30 * engine::Mathf::Deg2Rad);  // fov 60
  const float aspect = 1080.0f / 1920.0f;
  struct Case {
    Vector3 world;
    Vector3 screen;
  };
  const Case cases[] = {
      {{0, 0, 10}, {540, 960, 10}},
      {{0, 10 * half, 10}, {540, 1920, 10}},
      {{0, -5 * half, 5}, {540, 0, 5}},
      {{10 * half * aspect, 0, 10}, {1080, 960, 10}},
      {{-2 * half * aspect, 2 * half, 4}, {270, 1440, 4}},
  };
  EXPECT_FLOAT_EQ(camera.aspect(), aspect);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
    ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 1e-2f);
  }
}

TEST_F(CameraTest, ScreenRoundTripsAtTheSameDepth) {
  Camera& camera = MakeCamera({1, 2, -10}, {10, 30, 0});
  const Vector3 points[] = {{0, 0, 0},   {1, 2, 0}, {-3, 4, 5},  {2, -1, 20},
                            {0, 10, 40}, {5, 5, 5}, {-8, 0, 12}, {1, 2.5f, -9}};
  for (const Vector3& point : points) {
    SCOPED_TRACE(testing::Message() << point.x << "," << point.y << "," << point.z);
    // z holds the depth of the point, and it has to be passed back unchanged: a pixel alone fixes
    // only a line in the world, and the depth picks the point on it.
    const Vector3 screen = camera.WorldToScreenPoint(point);
    ExpectNear(camera.ScreenToWorldPoint(screen), point, 1e-3f);
    const Vector3 viewport = camera.WorldToViewportPoint(point);
    EXPECT_NEAR(viewport.z, screen.z, 1e-4f);
    ExpectNear(camera.ViewportToWorldPoint(viewport), point, 1e-3f);
  }
}

TEST_F(CameraTest, DepthIsDistanceAlongForward) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 90, 0});  // looking along +x
  EXPECT_NEAR(camera.WorldToScreenPoint({7, 0, 0}).z, 7, 1e-4f);
  // Depth is measured along forward and not straight to the point, which would be sqrt(49 + 9),
  // about 7.62.
  EXPECT_NEAR(camera.WorldToScreenPoint({7, 3, 0}).z, 7, 1e-4f);
  EXPECT_LT(camera.WorldToScreenPoint({-7, 0, 0}).z, 0);  // behind
}

TEST_F(CameraTest, CentreRayRunsAlongForwardFromTheNearPlane) {
  Camera& camera = MakeCamera({1, 2, -10}, {10, 30, 0});
  // (540, 960) is the middle of the default 1080 x 1920 screen; the z of the pixel is 0. The ray
  // starts on the near plane, 0.3 ahead of the camera, and not at the camera itself.
  const engine::Ray ray = camera.ScreenPointToRay({540, 960, 0});
  const Vector3 forward = camera.transform().forward();
  ExpectNear(ray.direction, forward, 1e-5f);
  ExpectNear(ray.origin, Vector3(1, 2, -10) + forward * 0.3f, 1e-4f);
}

TEST_F(CameraTest, OffCentreRaysPassThroughTheirScreenPoint) {
  Camera& camera = MakeCamera({0, 1, -5}, {20, -15, 0});
  for (const Vector3 pixel : {Vector3(0, 0, 0), Vector3(1080, 1920, 0), Vector3(200, 1500, 0)}) {
    const engine::Ray ray = camera.ScreenPointToRay(pixel);
    // Every point of the ray projects back onto the same pixel.
    for (float distance : {1.0f, 10.0f, 50.0f}) {
      const Vector3 back = camera.WorldToScreenPoint(ray.GetPoint(distance));
      EXPECT_NEAR(back.x, pixel.x, 1e-2f);
      EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    }
  }
}

TEST_F(CameraTest, OrthographicIgnoresDepth) {
  Camera& camera = MakeCamera({0, 0, -10}, {0, 0, 0});
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(5);
  // The orthographic size is half the height of the view, so y = 5 lies on the top edge. Half the
  // width follows from the aspect: 5 * 0.5625 = 2.8125.
  const float halfWidth = 5 * 1080.0f / 1920.0f;
  for (float z : {1.0f, 10.0f, 100.0f}) {
    SCOPED_TRACE(z);
    ExpectNear(camera.WorldToScreenPoint({0, 5, z}), {540, 1920, z + 10}, 1e-2f);
    ExpectNear(camera.WorldToScreenPoint({-halfWidth, -5, z}), {0, 0, z + 10}, 1e-2f);
  }
  const engine::Ray ray = camera.ScreenPointToRay({1080, 960, 0});
  ExpectNear(ray.direction, {0, 0, 1}, 1e-6f);
  // Orthographic rays are parallel, so the pixel moves the origin and leaves the direction alone.
  // The right edge starts at x = 2.8125, and z is -10 plus the near distance 0.3.
  ExpectNear(ray.origin, {halfWidth, 0, -9.7f}, 1e-4f);
  ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint({1, 2, 3})), {1, 2, 3}, 1e-3f);
}

TEST_F(CameraTest, ScreenSizeAndAspectDriveTheProjection) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Same shape at half the size: the aspect stays 0.5625, and only the pixel results change, with
  // the centre now at (270, 480).
  Screen::SetResolution(540, 960);
  ExpectNear(camera.WorldToScreenPoint({0, 0, 3}), {270, 480, 3}, 1e-3f);
  EXPECT_EQ(camera.pixelWidth(), 540);
  // An aspect set by hand wins over the screen's. With 1 the view is as wide as it is high, so the
  // point lies in the top right corner; at 0.5625 its viewport x would be about 1.39.
  camera.SetAspect(1);
  const float half = std::tan(30 * engine::Mathf::Deg2Rad);
  ExpectNear(camera.WorldToViewportPoint({10 * half, 10 * half, 10}), {1, 1, 10}, 1e-4f);
  camera.ResetAspect();
  EXPECT_FLOAT_EQ(camera.aspect(), 0.5625f);
}

TEST_F(CameraTest, FieldOfViewNarrowsTheView) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  camera.SetFieldOfView(90);
  // At 90 degrees the half angle is 45 and its tangent is 1, so the view reaches as high as it is
  // deep: y = 10 at depth 10 is the top edge.
  ExpectNear(camera.WorldToViewportPoint({0, 10, 10}), {0.5f, 1, 10}, 1e-4f);
  // Out of range on purpose: the setter clamps to 179, since a perspective of 180 degrees or more
  // has no finite view height.
  camera.SetFieldOfView(500);
  EXPECT_FLOAT_EQ(camera.fieldOfView(), 179.0f);
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
  Camera& camera = MakeCamera({1, 2, -10}, {10, 30, 0});
  const Vector3 point(2, -1, 20);
  const engine::Vector4 clip =
      camera.projectionMatrix() * camera.worldToCameraMatrix() * engine::Vector4(point, 1);
  const Vector3 viewport = camera.WorldToViewportPoint(point);
  // Dividing by w gives -1 to 1 across the view, and * 0.5 + 0.5 moves that to the viewport's 0 to
  // 1. In a perspective projection w is the depth along forward, hence the comparison with
  // viewport.z.
  EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
  EXPECT_NEAR(clip.w, viewport.z, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject& ui = GameObject::Create("UI Camera");
  auto& uiCamera = ui.AddComponent<Camera>();
  // The only camera so far has no tag, and main() does not fall back to it.
  EXPECT_EQ(Camera::main(), nullptr);

  Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera& second = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // This camera was made before the tag was set, so main() has to go by the current tags. The two
  // cameras made later are still out: one is disabled, and the other is on an inactive object.
  ui.SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &uiCamera);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&uiCamera});
}

}  // namespace
