// The scene side of the extract step: the camera matches Camera's own projection, renderers
// become mesh draws (hidden ones do not), transparent draws come last back to front, particles
// follow their seed, lights, sky and 3D text.
#include "engine/draw/SceneExtract.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Color;
using engine::DrawList;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

class NoSprites : public engine::SpriteSource {
 public:
  engine::SpriteFrame Get(std::string_view) override { return {}; }
};

class SceneExtractTest : public sc::test::EngineTest {
 protected:
  void SetUp() override { engine::Screen::Reset(); }
  void TearDown() override { engine::Screen::Reset(); }

  DrawList Extract(float aspect = 0) {
    DrawList list;
    engine::ExtractScene(engine(), _sprites, _atlas, aspect, list);
    return list;
  }

  engine::Camera& MakeCamera(const Vector3& position, const Vector3& euler) {
    GameObject& object = GameObject::Create("Main Camera");
    object.SetTag(engine::Camera::MainCameraTag);
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles(euler);
    return object.AddComponent<engine::Camera>();
  }

  // A cube at `position` drawn with a Standard material of `color`.
  engine::MeshRenderer& MakeCube(const std::string& name, const Vector3& position,
                                 const Color& color = Color::white()) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetPosition(position);
    object.AddComponent<engine::MeshFilter>().SetSharedMesh(
        engine::MeshLibrary::Primitive(engine::PrimitiveType::Cube));
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<Material>("Standard", name);
    material->SetColor(color);
    renderer.SetSharedMaterial(material);
    return renderer;
  }

  engine::ParticleSystem& MakeEmitter(const std::string& name, int burst) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetEulerAngles({-70, 0, 0});
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.SetPlayOnAwake(false);
    system.SetLoop(false);
    system.SetDuration(1);
    system.SetStartLifetime(2.5f);
    system.SetRateOverTime(0);
    system.SetBursts({{0, burst}});
    return system;
  }

  NoSprites _sprites;
  engine::Atlas _atlas{256};
};

TEST_F(SceneExtractTest, CameraMatricesProjectWhereCameraSaysPointsAre) {
  struct Setup {
    int width, height;
    Vector3 position, euler;
    float fov;
    bool orthographic;
  };
  const Setup setups[] = {
      {1080, 1920, {0, 2.6f, -7.5f}, {12, 0, 0}, 50, false},
      {1920, 1080, {3, 1, -4}, {5, -30, 10}, 60, false},
      {720, 1280, {-2, 5, 2}, {80, 45, 0}, 35, false},
      {1080, 1920, {0, 10, 0}, {90, 0, 0}, 60, true},
  };
  const Vector3 points[] = {{0, 0, 0}, {0.5f, 1.2f, 0.3f}, {-1, 0.5f, 3}, {2, -0.5f, 1}};
  for (const Setup& setup : setups) {
    engine::Screen::SetSize(setup.width, setup.height);
    engine::Camera& camera = MakeCamera(setup.position, setup.euler);
    camera.SetFieldOfView(setup.fov);
    camera.SetOrthographic(setup.orthographic);
    for (float aspect : {0.0f, camera.aspect()}) {
      const DrawList list = Extract(aspect);
      EXPECT_EQ(list.camera.id, camera.gameObject().GetInstanceID());
      EXPECT_EQ(list.camera.position, setup.position);
      const engine::Matrix4x4 clip = list.camera.projection * list.camera.view;
      for (const Vector3& point : points) {
        SCOPED_TRACE(testing::Message()
                     << setup.width << "x" << setup.height << " eye " << setup.position.x << ","
                     << setup.position.y << "," << setup.position.z << " point " << point.x << ","
                     << point.y << "," << point.z);
        const engine::Vector4 p = clip * engine::Vector4(point, 1);
        const Vector3 expected = camera.WorldToScreenPoint(point);
        ASSERT_GT(expected.z, camera.nearClipPlane());  // the table holds visible points
        EXPECT_NEAR((p.x / p.w * 0.5f + 0.5f) * float(setup.width), expected.x, 1e-3f);
        EXPECT_NEAR((p.y / p.w * 0.5f + 0.5f) * float(setup.height), expected.y, 1e-3f);
      }
    }
    camera.gameObject().SetActive(false);  // the next setup's camera becomes main
  }
}

TEST_F(SceneExtractTest, RenderersBecomeMeshDrawsWithTheirMatricesMaterialsAndWeights) {
  engine::MeshRenderer& cube = MakeCube("Box", {1, 2, 3}, Color(1, 0, 0, 1));
  cube.transform().SetEulerAngles({0, 30, 0});
  cube.transform().SetLocalScale({2, 1, 0.5f});
  cube.sharedMaterial()->SetFloat("_Glossiness", 0.8f);

  GameObject& bone = GameObject::Create("Spine");
  bone.transform().SetPosition({0, 1, 0});
  bone.transform().SetEulerAngles({0, 0, 20});
  GameObject& belly = GameObject::Create("BellyMesh", bone.transform());
  belly.transform().SetLocalPosition({0, 0.02f, 0.005f});
  belly.transform().SetLocalScale({0.33f, 0.16f, 0.24f});
  auto& skinned = belly.AddComponent<engine::SkinnedMeshRenderer>();
  skinned.SetSharedMesh(std::make_shared<engine::Mesh>(
      "Athlete_Trunk", engine::PrimitiveType::Capsule, std::vector<std::string>{"Fat", "Fit"}));
  skinned.SetBlendShapeWeight(0, 75);
  skinned.SetBlendShapeWeight(1, 130);

  const DrawList list = Extract();
  ASSERT_EQ(list.meshes.size(), 2u);
  const engine::MeshDraw& box = list.meshes[0];
  EXPECT_EQ(box.id, cube.gameObject().GetInstanceID());
  EXPECT_EQ(box.primitive, engine::PrimitiveType::Cube);
  EXPECT_EQ(box.mesh, "Cube");
  EXPECT_EQ(box.world, cube.transform().localToWorldMatrix());
  EXPECT_EQ(box.color, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(box.smoothness, 0.8f);
  EXPECT_FALSE(box.transparent);
  EXPECT_TRUE(box.blendWeights.empty());

  const engine::MeshDraw& body = list.meshes[1];
  EXPECT_EQ(body.id, belly.GetInstanceID());
  EXPECT_EQ(body.primitive, engine::PrimitiveType::Capsule);
  EXPECT_EQ(body.mesh, "Athlete_Trunk");
  EXPECT_EQ(body.world, belly.transform().localToWorldMatrix());
  EXPECT_NE(body.world, engine::Matrix4x4(1.0f));
  EXPECT_EQ(body.blendShapes, (std::vector<std::string>{"Fat", "Fit"}));
  EXPECT_EQ(body.blendWeights, (std::vector<float>{75, 130}));
  EXPECT_EQ(body.color, Color::white());  // no material: white
}

TEST_F(SceneExtractTest, HiddenRenderersAreSkipped) {
  MakeCube("Shown", {0, 0, 0});
  MakeCube("Disabled", {1, 0, 0}).SetEnabled(false);
  MakeCube("Inactive", {2, 0, 0}).gameObject().SetActive(false);
  GameObject& parent = GameObject::Create("Parent");
  MakeCube("UnderInactive", {3, 0, 0}).transform().SetParent(&parent.transform());
  parent.SetActive(false);
  MakeCube("NoFilter", {4, 0, 0})
      .gameObject()
      .GetComponent<engine::MeshFilter>()
      ->SetSharedMesh(nullptr);
  auto& noMesh = GameObject::Create("NoMesh").AddComponent<engine::SkinnedMeshRenderer>();
  (void)noMesh;

  const DrawList list = Extract();
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].world[3], engine::Vector4(0, 0, 0, 1));
}

TEST_F(SceneExtractTest, OpaqueDrawsComeFirstThenTransparentOnesBackToFront) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  MakeCube("Near", {0, 0, -5}, Color(1, 1, 1, 0.5f));
  MakeCube("Solid", {0, 0, 20});
  MakeCube("Far", {0, 0, 15}, Color(1, 1, 1, 0.5f));
  MakeCube("Middle", {3, 0, 0}, Color(1, 1, 1, 0.5f));
  MakeCube("Solid2", {0, 0, -8});
  engine::MeshRenderer& fade = MakeCube("FadeShader", {0, 0, 5});
  fade.sharedMaterial()->SetShader("Legacy Shaders/Transparent/Diffuse");

  const DrawList list = Extract();
  std::vector<float> z;
  std::vector<bool> transparent;
  for (const engine::MeshDraw& draw : list.meshes) {
    z.push_back(draw.world[3].z);
    transparent.push_back(draw.transparent);
  }
  EXPECT_EQ(z, (std::vector<float>{20, -8, 15, 5, 0, -5}));
  EXPECT_EQ(transparent, (std::vector<bool>{false, false, true, true, true, true}));
}

TEST_F(SceneExtractTest, ParticlesFollowTheSeed) {
  engine::ParticleSystem& a = MakeEmitter("Left", 40);
  engine::ParticleSystem& b = MakeEmitter("Left", 40);
  engine::Random::InitState(7);
  const engine::Random::State before = engine::Random::state();
  a.Play();
  b.Play();
  EXPECT_EQ(engine::Random::state().s0, before.s0);  // seeding draws nothing
  EXPECT_EQ(engine::Random::state().s3, before.s3);
  EXPECT_EQ(a.randomSeed(), b.randomSeed());
  Frames(30);
  ASSERT_EQ(a.particleCount(), 40);

  DrawList list = Extract();
  ASSERT_EQ(list.particles.size(), 80u);
  const auto idA = a.gameObject().GetInstanceID();
  for (size_t i = 0; i < 40; ++i) {
    const engine::ParticleDraw &pa = list.particles[i], &pb = list.particles[40 + i];
    EXPECT_EQ(pa.id, idA);
    EXPECT_EQ(pa.position, pb.position);
    EXPECT_EQ(pa.rotation, pb.rotation);
    EXPECT_EQ(pa.color, pb.color);
    EXPECT_EQ(pa.size, pb.size);
  }
  // Launched upwards out of the emitter, not all in one place or one colour.
  EXPECT_GT(list.particles[0].position.y, 0.5f);
  EXPECT_NE(list.particles[0].position, list.particles[1].position);
  bool colours = false;
  for (size_t i = 1; i < 40; ++i)
    colours = colours || !(list.particles[i].color == list.particles[0].color);
  EXPECT_TRUE(colours);

  // Another seed: other particles, the same count.
  b.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  b.SetRandomSeed(a.randomSeed() + 1);
  a.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  a.Play();
  b.Play();
  Frames(30);
  list = Extract();
  ASSERT_EQ(list.particles.size(), 80u);
  int same = 0;
  for (size_t i = 0; i < 40; ++i)
    same += list.particles[i].position == list.particles[40 + i].position;
  EXPECT_EQ(same, 0);
}

// Authored start colours replace the palette; the pick is the seed's, so it repeats.
TEST_F(SceneExtractTest, ParticlesTakeTheirSystemsStartColoursBySeed) {
  const std::vector<Color> authored = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
  engine::ParticleSystem& a = MakeEmitter("Left", 40);
  engine::ParticleSystem& b = MakeEmitter("Right", 40);
  for (engine::ParticleSystem* system : {&a, &b}) {
    system->SetStartColors(authored);
    system->SetRandomSeed(11);
    system->Play();
  }
  Frames(1);
  const DrawList list = Extract();
  ASSERT_EQ(list.particles.size(), 80u);
  int red = 0;
  for (size_t i = 0; i < 40; ++i) {
    const Color colour = list.particles[i].color;
    EXPECT_TRUE(colour == authored[0] || colour == authored[1]) << i;
    EXPECT_EQ(colour, list.particles[40 + i].color);
    red += colour == authored[0];
  }
  EXPECT_GT(red, 0);  // both colours show
  EXPECT_LT(red, 40);
}

TEST_F(SceneExtractTest, FallingParticlesSlowToTheirTerminalSpeed) {
  engine::ParticleSystem& system = MakeEmitter("Middle", 1);
  system.SetRandomSeed(3);
  system.Play();
  Frames(1);
  std::vector<float> heights;
  for (int i = 0; i < 4; ++i) {
    heights.push_back(Extract().particles.at(0).position.y);
    Seconds(0.5);
  }
  // Up, then down: the last steps fall by nearly the same amount.
  EXPECT_GT(heights[1], heights[0]);
  const float fall1 = heights[2] - heights[3];
  EXPECT_GT(fall1, 0);
  EXPECT_LT(fall1, 0.5f * 9.81f * 0.5f + 0.5f * 9.81f);
}

TEST_F(SceneExtractTest, LightsSkyAndAmbientComeFromTheScene) {
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.SetColor(Color(1, 0.9f, 0.8f, 1));
  light.SetIntensity(1.5f);
  GameObject::Create("Off").AddComponent<engine::Light>().SetEnabled(false);

  auto sky = std::make_shared<Material>("Skybox/Procedural", "Sky");
  sky->SetColor("_GroundColor", Color(0.2f, 0.3f, 0.1f, 1));
  sky->SetFloat("_Exposure", 0.9f);
  engine::RenderSettings::SetSkybox(sky);
  engine::RenderSettings::SetAmbientLight(Color(0.4f, 0.4f, 0.5f, 1));

  DrawList list = Extract();
  ASSERT_EQ(list.lights.size(), 1u);
  const Vector3 forward = sun.transform().forward();
  EXPECT_NEAR(glm::distance(list.lights[0].direction, forward), 0, 1e-6f);
  EXPECT_EQ(list.lights[0].color, Color(1, 0.9f, 0.8f, 1));
  EXPECT_FLOAT_EQ(list.lights[0].intensity, 1.5f);
  EXPECT_TRUE(list.camera.skybox);
  EXPECT_EQ(list.sky.ground, Color(0.2f, 0.3f, 0.1f, 1));
  EXPECT_FLOAT_EQ(list.sky.exposure, 0.9f);
  EXPECT_EQ(list.ambient, Color(0.4f, 0.4f, 0.5f, 1));
  // The neutral tint is the default sky; a bluer tint gives a bluer top.
  EXPECT_EQ(list.sky.top, engine::DrawSky().top);
  sky->SetColor("_SkyTint", Color(0.3f, 0.4f, 0.7f, 1));
  list = Extract();
  EXPECT_GT(list.sky.top.b / list.sky.top.r, engine::DrawSky().top.b / engine::DrawSky().top.r);

  // Another shader is no procedural sky: the defaults stay.
  engine::RenderSettings::SetSkybox(std::make_shared<Material>("Unlit/Color", "Flat"));
  list = Extract();
  EXPECT_EQ(list.sky.ground, engine::DrawSky().ground);
  engine::RenderSettings::SetSkybox(nullptr);
  EXPECT_FALSE(Extract().camera.skybox);
}

TEST_F(SceneExtractTest, TextMeshesBecomeOneGlyphQuadPerCharacterInsideTheirBlock) {
  GameObject& plate = GameObject::Create("FrontText");
  plate.transform().SetPosition({1, 2, 3});
  auto& text = plate.AddComponent<engine::TextMesh>();
  text.SetText("1 0\n25");
  text.SetFontSize(64);
  text.SetCharacterSize(0.012f);
  text.SetAnchor(engine::TextAnchor::MiddleCenter);
  text.SetAlignment(engine::TextAlignment::Center);
  text.SetColor(Color(1, 1, 0, 1));
  GameObject& hidden = GameObject::Create("Hidden");
  hidden.AddComponent<engine::TextMesh>();
  hidden.SetActive(false);

  const DrawList list = Extract();
  ASSERT_EQ(list.worldQuads.size(), 4u);  // the space draws nothing
  const float line = 0.012f * 64 / 10;
  for (const engine::WorldQuad& quad : list.worldQuads) {
    EXPECT_EQ(quad.id, plate.GetInstanceID());
    EXPECT_EQ(quad.color, Color(1, 1, 0, 1));
    // Real ink: a glyph's own atlas region, not the white texel.
    EXPECT_NE(quad.uv[0], quad.uv[2]);
    EXPECT_NE(quad.uv[0], _atlas.whiteUv());
    for (const Vector3& corner : quad.position) {
      EXPECT_FLOAT_EQ(corner.z, 3);
      EXPECT_NEAR(corner.y, 2, line);  // inside the two-line block about the anchor
      EXPECT_NEAR(corner.x, 1, line);
    }
    // Counter-clockwise from bottom-left, as seen looking along the text's forward axis.
    EXPECT_LT(quad.position[0].x, quad.position[1].x);
    EXPECT_LT(quad.position[1].y, quad.position[2].y);
  }
  // "1", "0" on the first line, wholly above "2", "5"; each line's glyphs left to right.
  const auto& q = list.worldQuads;
  EXPECT_GT(std::min(q[0].position[0].y, q[1].position[0].y),
            std::max(q[2].position[2].y, q[3].position[2].y));
  EXPECT_LT(q[0].position[1].x, q[1].position[0].x);
  EXPECT_LT(q[2].position[1].x, q[3].position[0].x);
  // Digits are most of the em high.
  EXPECT_GT(q[2].position[2].y - q[2].position[0].y, 0.5f * line);
}

}  // namespace
