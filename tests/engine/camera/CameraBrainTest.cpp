// Virtual cameras: which one is live, and how the brain moves the main camera to it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::CameraBlendDefinition;
using engine::CameraBrain;
using engine::GameObject;
using engine::Quat;
using engine::Vector3;
using engine::VirtualCamera;
using Style = CameraBlendDefinition::Style;

class CameraBrainTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    GameObject& main = GameObject::Create("Main Camera");
    main.SetTag("MainCamera");
    _camera = &main.AddComponent<Camera>();
    _brain = &main.AddComponent<CameraBrain>();
    _brain->SetDefaultBlend({Style::EaseInOut, 1});
    // Using up that frame here means that Frames(n) in a test moves time by exactly n/60 s. No
    // virtual camera exists yet, so the first one a test makes finds no camera live before it.
    Frames(1);  // the manual clock's first frame takes no time
  }

  // With equal priority the camera enabled last wins. So tests that keep the default 10 start a
  // blend just by creating another camera, and the order of their calls matters.
  VirtualCamera& Virtual(const char* name, const Vector3& position, float fov = 60,
                         int priority = 10) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetPosition(position);
    auto& camera = object.AddComponent<VirtualCamera>();
    camera.SetFieldOfView(fov);
    camera.SetPriority(priority);
    return camera;
  }
  Vector3 Position() const { return _camera->transform().position(); }

  Camera* _camera = nullptr;
  CameraBrain* _brain = nullptr;
};

// The default blend lasts 1 s, yet one frame is enough here: with no camera live before, there is
// nothing to blend from, and the brain takes position, rotation and field of view at once.
TEST_F(CameraBrainTest, FirstLiveCameraCuts) {
  VirtualCamera& a = Virtual("A", {0, 3, -10}, 45);
  a.transform().SetEulerAngles({20, 0, 0});
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), &a);
  EXPECT_FALSE(_brain->IsBlending());
  EXPECT_EQ(Position(), Vector3(0, 3, -10));
  EXPECT_LT(Quat::Angle(_camera->transform().rotation(), Quat::Euler(20, 0, 0)), 1e-3f);
  EXPECT_FLOAT_EQ(_camera->fieldOfView(), 45.0f);
}

TEST_F(CameraBrainTest, HighestPriorityThenMostRecentlyEnabledIsLive) {
  VirtualCamera& low = Virtual("Low", {0, 0, 0}, 60, 5);
  VirtualCamera& b = Virtual("B", {1, 0, 0}, 60, 20);
  VirtualCamera& c = Virtual("C", {2, 0, 0}, 60, 20);
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), &c);
  c.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), &b);
  c.SetEnabled(true);  // enabling again puts it on top of its priority
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), &c);
  // Changes the order among the cameras of priority 20 without touching enabled state or priority.
  // The new order lasts: once Low has come and gone, B is live again and not C.
  b.MoveToTopOfPrioritySubqueue();
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), &b);
  // Low is the oldest of the three, but 30 beats 20: the order of enabling only decides between
  // equal priorities.
  low.SetPriority(30);
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), &low);
  low.gameObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), &b);
  EXPECT_TRUE(_brain->IsLive(b));
  EXPECT_FALSE(_brain->IsLive(c));
}

TEST_F(CameraBrainTest, EaseInOutBlendAtExactFrames) {
  Virtual("Game", {0, 0, 0}, 60);
  Frames(1);
  VirtualCamera& weight = Virtual("Weight", {10, 0, 0}, 40);
  struct Step {
    // Frames are counted from the previous step, while t is the total. Three steps of 15 frames
    // reach 0.25, 0.5 and 0.75 s.
    int frames;
    float t;  // seconds into the blend after these frames
  };
  for (const Step& step : {Step{15, 0.25f}, Step{15, 0.5f}, Step{15, 0.75f}}) {
    Frames(step.frames);
    SCOPED_TRACE(step.t);
    // The ease curve t*t*(3 - 2t), with t also the fraction done because the blend lasts 1 s. At
    // 0.25 it gives 0.15625, at 0.5 it gives 0.5 and at 0.75 it gives 0.84375. The frame that
    // starts the blend already counts, so 15 frames are 0.25 s and not 14/60.
    const float w = step.t * step.t * (3 - 2 * step.t);
    EXPECT_TRUE(_brain->IsBlending());
    EXPECT_EQ(_brain->ActiveVirtualCamera(), &weight);
    EXPECT_NEAR(_brain->blendWeight(), w, 1e-4f);
    EXPECT_NEAR(Position().x, 10 * w, 1e-3f);
    EXPECT_NEAR(_camera->fieldOfView(), 60 - 20 * w, 1e-3f);
  }
  // A fixed number beside the formula above: 10 * 0.84375. It would still catch a mistake made in
  // both the formula and the brain.
  EXPECT_NEAR(Position().x, 8.4375f, 1e-3f);
  // These bring the blend to 60 frames, its full 1 s. From here the pose is compared exactly,
  // since a finished blend must land on the camera and not merely near it.
  Frames(15);
  EXPECT_FALSE(_brain->IsBlending());
  EXPECT_EQ(Position(), Vector3(10, 0, 0));
  EXPECT_FLOAT_EQ(_camera->fieldOfView(), 40.0f);
}

TEST_F(CameraBrainTest, LinearBlendAndRotation) {
  _brain->SetDefaultBlend({Style::Linear, 0.5f});
  VirtualCamera& a = Virtual("A", {0, 0, 0});
  Frames(1);
  VirtualCamera& b = Virtual("B", {0, 0, 4});
  b.transform().SetEulerAngles({0, 90, 0});
  // 15 frames are 0.25 s, half of the 0.5 s blend, and a linear blend then has weight 0.5: z is 2
  // of 4, and the yaw is 45 of 90 degrees.
  Frames(15);
  EXPECT_NEAR(Position().z, 2, 1e-3f);
  EXPECT_NEAR(Quat::Angle(_camera->transform().rotation(), Quat::Euler(0, 45, 0)), 0, 1e-2f);
  (void)a;
}

TEST_F(CameraBrainTest, CutAndZeroTimeSwitchAtOnce) {
  for (const CameraBlendDefinition blend :
       {CameraBlendDefinition{Style::Cut, 2}, CameraBlendDefinition{Style::EaseInOut, 0}}) {
    _brain->SetDefaultBlend(blend);
    VirtualCamera& next = Virtual("Next", {5, 5, 5});
    next.SetPriority(100 + int(blend.style));
    Frames(1);
    EXPECT_FALSE(_brain->IsBlending());
    EXPECT_EQ(Position(), Vector3(5, 5, 5));
    // Takes this round's camera out of the running, so the next round's camera is the only active
    // one.
    next.gameObject().SetActive(false);
  }
}

TEST_F(CameraBrainTest, SwitchMidBlendStartsFromWhereTheCameraIs) {
  Virtual("A", {0, 0, 0});
  Frames(1);
  Virtual("B", {10, 0, 0});
  Frames(30);
  // Half of the 1 s blend from x = 0 to x = 10. The rest of the test depends on this starting
  // point, so it is asserted before C appears.
  const float midway = Position().x;
  ASSERT_NEAR(midway, 5, 1e-3f);
  Virtual("C", {5, 10, 0});
  Frames(30);
  // Halfway from (5, 0, 0) to C at (5, 10, 0) is (5, 5, 0). A blend that started from B's own
  // place would give x = 7.5, and one from A would give 2.5; x staying at 5 shows that the start
  // is the pose reached when C took over.
  EXPECT_NEAR(Position().x, 5, 1e-3f);
  EXPECT_NEAR(Position().y, 5, 1e-3f);
}

TEST_F(CameraBrainTest, ActivationEventNamesNewAndPrevious) {
  std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
  auto subscription = _brain->CameraActivated.Add(
      [&](VirtualCamera* to, VirtualCamera* from) { changes.emplace_back(to, from); });
  VirtualCamera& a = Virtual("A", {0, 0, 0});
  // Two frames with the same live camera must give one event, not one per frame.
  Frames(2);
  VirtualCamera& b = Virtual("B", {1, 0, 0});
  // Only 2 of the blend's 60 frames pass before B is disabled, so its event belongs to the switch
  // and not to the end of the blend.
  Frames(2);
  b.SetEnabled(false);
  // Both are disabled before the next frame, so the brain goes straight from B to nothing. A does
  // not come back in between, and the event names nullptr as the new camera.
  a.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(changes, (std::vector<std::pair<VirtualCamera*, VirtualCamera*>>{
                         {&a, nullptr}, {&b, &a}, {nullptr, &b}}));
  // Nothing live: the camera stays where it was.
  EXPECT_NEAR(Position().x, 1 * (2.0f / 60) * (2.0f / 60) * (3 - 2 * (2.0f / 60)), 1e-4f);
}

TEST_F(CameraBrainTest, FollowAndLookAtTargets) {
  GameObject& athlete = GameObject::Create("Athlete");
  athlete.transform().SetPosition({1, 2, 3});
  VirtualCamera& follow = Virtual("Follow", {0, 0, 0});
  follow.SetFollow(&athlete.transform());
  follow.SetFollowOffset({0, 1, -10});
  follow.SetLookAt(&athlete.transform());
  follow.SetLookAtOffset({0, 1, 0});
  Frames(1);
  // Target (1, 2, 3) plus offset (0, 1, -10). The look-at point is (1, 3, 3), at the camera's own
  // height, so forward is exactly +z with no pitch.
  EXPECT_EQ(Position(), Vector3(1, 3, -7));
  EXPECT_NEAR(glm::distance(_camera->transform().forward(), Vector3(0, 0, 1)), 0, 1e-5f);

  athlete.transform().SetPosition({4, 2, 3});
  // One frame is enough for the camera to catch up with the target completely; the follow has no
  // lag.
  Frames(1);
  EXPECT_EQ(Position(), Vector3(4, 3, -7));

  // Clearing the follow target leaves the camera where it was; it keeps looking.
  follow.SetFollow(nullptr);
  athlete.transform().SetPosition({4, 2, 13});
  Frames(1);
  EXPECT_EQ(Position(), Vector3(4, 3, -7));
  EXPECT_NEAR(glm::distance(_camera->transform().forward(), Vector3(0, 0, 1)), 0, 1e-5f);
  // The look-at point becomes (14, 3, -7), level with the camera at (4, 3, -7) and straight along
  // +x. A camera that had stopped looking would still face +z.
  athlete.transform().SetPosition({14, 2, -7});
  Frames(1);
  EXPECT_NEAR(glm::distance(_camera->transform().forward(), Vector3(1, 0, 0)), 0, 1e-5f);
}

TEST_F(CameraBrainTest, BlendsOnScaledTimeUnlessIgnored) {
  Virtual("A", {0, 0, 0});
  Frames(1);
  engine::Time::SetTimeScale(0);
  Virtual("B", {10, 0, 0});
  // B is live from the first of these frames, but with a time scale of 0 its blend gains no time.
  Frames(30);
  EXPECT_NEAR(Position().x, 0, 1e-5f);
  _brain->SetIgnoreTimeScale(true);
  // 30 unscaled frames are 0.5 s, half of the blend. Had the paused frames been counted as well,
  // the blend would be finished at 10.
  Frames(30);
  EXPECT_NEAR(Position().x, 5, 1e-3f);
}

TEST_F(CameraBrainTest, DisabledBrainLeavesTheCameraAlone) {
  Virtual("A", {3, 0, 0});
  _brain->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(Position(), Vector3(0, 0, 0));
  // A disabled brain does not choose a camera either. So when it is enabled again A counts as the
  // first live camera, and the brain cuts to it.
  EXPECT_EQ(_brain->ActiveVirtualCamera(), nullptr);
  _brain->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Position(), Vector3(3, 0, 0));
}

TEST_F(CameraBrainTest, DestroyedLiveCameraHandsOverWithABlend) {
  Virtual("A", {0, 0, 0});
  Frames(1);
  VirtualCamera& b = Virtual("B", {10, 0, 0});
  Frames(30);
  ASSERT_NEAR(Position().x, 5, 1e-3f);
  // Destroys the live camera at once, in the middle of its blend. The way back must start from the
  // pose already reached, x = 5, since there is no B left to read.
  engine::Object::DestroyImmediate(&b.gameObject());
  Frames(30);
  EXPECT_TRUE(_brain->IsBlending());
  EXPECT_NEAR(Position().x, 2.5f, 1e-3f);  // halfway back from 5 to 0
  Frames(30);
  EXPECT_FALSE(_brain->IsBlending());
  EXPECT_EQ(Position(), Vector3(0, 0, 0));
}

TEST_F(CameraBrainTest, CopiedRigFollowsItsOwnTarget) {
  GameObject& rig = GameObject::Create("Rig");
  GameObject& target = GameObject::Create("Target", rig.transform());
  target.transform().SetLocalPosition({0, 0, 5});
  GameObject& cameraObject = GameObject::Create("Cam", rig.transform());
  auto& camera = cameraObject.AddComponent<VirtualCamera>();
  camera.SetFollow(&target.transform());
  camera.SetFollowOffset({0, 2, 0});
  camera.SetPriority(50);

  // The copy's references must point inside the copy. If the copied camera still followed the
  // original target, it would end at (0, 2, 5).
  GameObject& copy = engine::Object::Instantiate(rig);
  copy.transform().SetPosition({100, 0, 0});
  auto* copied = copy.transform().Find("Cam")->gameObject().GetComponent<VirtualCamera>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Follow(), copy.transform().Find("Target"));
  EXPECT_EQ(copied->Priority(), 50);
  Frames(1);
  EXPECT_EQ(_brain->ActiveVirtualCamera(), copied);  // enabled after the original
  // Rig (100, 0, 0) plus the target's local (0, 0, 5) plus the follow offset (0, 2, 0).
  EXPECT_EQ(Position(), Vector3(100, 2, 5));
}

TEST_F(CameraBrainTest, CameraTypesAreRegistered) {
  // Types are looked up by string, so this fails when a registration is dropped or renamed
  // although the classes still compile.
  for (const char* name : {"Camera", "VirtualCamera", "CameraBrain"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine::ComponentRegistry::Contains(name));
  }
}

}  // namespace
