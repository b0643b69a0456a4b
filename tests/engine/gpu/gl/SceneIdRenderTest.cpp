// The 3D scene drawn in ID mode against the camera's own projection, and the two GL flavours
// against each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "tests/engine/gpu/gl/SceneRenderTest.h"
#include "tests/engine/ui/UiTestKit.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Vector3;

GameObject& MakeShape(const std::string& name, engine::PrimitiveType type, const Vector3& at) {
  GameObject& object = GameObject::Create(name);
  object.transform().SetPosition(at);
  object.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::MeshLibrary::Primitive(type));
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>("Standard", name);
  renderer.SetSharedMaterial(material);
  return object;
}

engine::Camera& MakeCamera() {
  GameObject& object = GameObject::Create("Main Camera");
  object.SetTag(engine::Camera::MainCameraTag);
  return object.AddComponent<engine::Camera>();
}

struct CameraCase {
  const char* name;
  Vector3 position;
  Vector3 lookAt;  // or, with lookAt == position, the euler angles below
  Vector3 euler;
  bool orthographic;
  float fovOrSize;  // vertical field of view in degrees, or the orthographic size
};

// Shapes spread so that none hides another's centre from any of the cameras.
const std::vector<std::pair<engine::PrimitiveType, Vector3>> kShapes = {
    {engine::PrimitiveType::Cube, {0, 0, 0}},
    {engine::PrimitiveType::Sphere, {2.5f, 1, 1}},
    {engine::PrimitiveType::Cylinder, {-2.5f, -1.5f, -1}},
    {engine::PrimitiveType::Capsule, {1, 2.5f, -1.5f}},
};

class SceneIdRenderTest : public SceneRenderTest {};

TEST_P(SceneIdRenderTest, EachObjectIsFoundWhereTheCameraProjectsItsCentre) {
  const CameraCase cases[] = {
      {"front, 60 degrees", {0, 0, -12}, {0, 0, 0}, {}, false, 60},
      {"front, narrow", {0, 0, -25}, {0, 0, 0}, {}, false, 30},
      {"from above right, wide", {6, 7, -6}, {0, 0, 0}, {}, false, 90},
      {"from behind, low", {1, -2, 12}, {0.5f, 0.5f, 0}, {}, false, 50},
      {"rolled", {0, 0, -14}, {0, 0, -14}, {0, 0, 25}, false, 55},
      {"turned and pitched", {-9, 4, -6}, {-9, 4, -6}, {20, 50, -10}, false, 70},
      {"orthographic front", {0, 0, -10}, {0, 0, 0}, {}, true, 5},
      {"orthographic from the side", {10, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {}, true, 4},
      {"orthographic tilted", {5, 6, -7}, {0, 0, 0}, {}, true, 6},
  };
  std::vector<GameObject*> shapes;
  for (const auto& [type, at] : kShapes)
    shapes.push_back(&MakeShape("Shape " + std::to_string(shapes.size()), type, at));
  engine::Camera& camera = MakeCamera();
  const int width = 270, height = 480;
  for (const CameraCase& c : cases) {
    engine::Transform& transform = camera.transform();
    transform.SetPosition(c.position);
    if (c.lookAt == c.position)
      transform.SetEulerAngles(c.euler);
    else
      transform.LookAt(c.lookAt);
    camera.SetOrthographic(c.orthographic);
    if (c.orthographic)
      camera.SetOrthographicSize(c.fovOrSize);
    else
      camera.SetFieldOfView(c.fovOrSize);
    Frames(1);
    const Frame frame = Render(width, height);
    int checked = 0;
    for (GameObject* shape : shapes) {
      const Vector3 screen = camera.WorldToScreenPoint(shape->transform().position());
      const float x = screen.x / float(camera.pixelWidth()) * float(width);
      const float y = screen.y / float(camera.pixelHeight()) * float(height);
      if (screen.z <= camera.nearClipPlane() || x < 0 || y < 0 || x >= width || y >= height)
        continue;
      ++checked;
      EXPECT_EQ(frame.IdAtPixel(int(x), int(y)), shape->GetInstanceID())
          << c.name << ": " << shape->name() << " projects to pixel " << int(x) << "," << int(y)
          << " (screen " << screen.x << "," << screen.y << ")";
    }
    EXPECT_GE(checked, 2) << c.name << " sees too few shapes to check";
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, SceneIdRenderTest, ::testing::Values(GlApi::Core33, GlApi::Gles30),
                         ApiName);

// The same scene in GL 3.3 core and GLES 3.0: their ID buffers are equal byte for byte.
class ApisAgreeTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> IdsWith(GlApi api) {
    auto context = OffscreenContext::Make(api, {32, 32});
    EXPECT_NE(context, nullptr) << ToString(api);
    if (!context)
      return {};
    GlDevice device(api);
    std::vector<uint8_t> ids;
    {
      FrameRenderer renderer(device);
      engine::DrawExtractor& extractor = engine::DrawExtractor::Of(engine);
      extractor.SetTargetSize(270, 480);
      extractor.ExtractNow();
      renderer.Render(extractor.list(), extractor.atlas(), 270, 480, RenderMode::Ids);
      ids = renderer.ReadTarget();
    }
    return ids;
  }
  engine::Engine engine{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
};

TEST_F(ApisAgreeTest, GlAndGlesGiveEqualIdBuffers) {
  for (size_t i = 0; i < kShapes.size(); ++i)
    MakeShape("Shape " + std::to_string(i), kShapes[i].first, kShapes[i].second);
  engine::Camera& camera = MakeCamera();
  camera.transform().SetPosition({4, 3, -8});
  camera.transform().LookAt({0, 0, 0});
  GameObject& canvas = MakeCanvas("Canvas");
  engine::Image& ring = MakeImage("Ring", canvas.transform(), {-200, 500}, {300, 300});
  ring.SetType(engine::Image::Type::Filled);
  ring.SetFillMethod(engine::Image::FillMethod::Radial360);
  ring.SetFillAmount(0.3f);
  MakeImage("Bar", canvas.transform(), {100, -700}, {700, 90});
  engine.loop().Run(1);
  const std::vector<uint8_t> core = IdsWith(GlApi::Core33), es = IdsWith(GlApi::Gles30);
  ASSERT_EQ(core.size(), size_t(270 * 480 * 4));
  ASSERT_EQ(es.size(), core.size());
  size_t differing = 0, first = core.size();
  for (size_t i = 0; i < core.size(); i += 4)
    if (!std::equal(core.begin() + long(i), core.begin() + long(i) + 4, es.begin() + long(i))) {
      ++differing;
      first = std::min(first, i / 4);
    }
  EXPECT_EQ(differing, 0u) << "first differing pixel: " << first % 270 << "," << first / 270
                           << " (row from the top)";
}

}  // namespace
}  // namespace sc::test
