// Transform shortcuts: end poses, jumps, shakes, punches, paths, rotate modes, dead targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/tween/TransformTweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Quat;
using engine::Quaternion;
using engine::RotateMode;
using engine::Transform;
using engine::Tween;
using engine::Vector3;
using sc::test::TweenTest;

// Compares each component on its own, so a failure shows which axis is off; the text tells which
// case it was.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The members are initialised in the order they are declared, and each needs the one before: the
// object is created under the parent, and t refers to the object's transform.
class TransformTweensTest : public TweenTest {
 protected:
  GameObject& parent = GameObject::Create("parent");
  GameObject& object = GameObject::Create("object", parent.transform());
  Transform& t = object.transform();

  void SetUp() override {
    TweenTest::SetUp();
    // The parent's offset makes world and local positions differ: the object is at (1, 2, 3)
    // locally and at (11, 2, 3) in the world. A shortcut that mixes up the two spaces ends on the
    // wrong pose.
    parent.transform().SetPosition(Vector3(10, 0, 0));
    t.SetLocalPosition(Vector3(1, 2, 3));
  }
};

// A shortcut to run, the property to read afterwards and the value it must have. The reader
// matters as much as the maker, since world and local shortcuts are checked in their own space.
struct PoseCase {
  const char* name;
  std::function<Tween(Transform&)> make;
  std::function<Vector3(Transform&)> read;
  Vector3 expected;
};

TEST_F(TransformTweensTest, EveryShortcutEndsOnItsPose) {
  using namespace engine;
  // All tweens last 0.5 s. Single-axis cases expect the other two axes unchanged, so DOMoveY keeps
  // the world x of 11. Shakes and punches are expected back at the starting pose, paths and jumps
  // on their last point.
  const std::vector<PoseCase> cases = {
      {"DOMove", [](Transform& x) { return DOMove(x, Vector3(4, 5, 6), 0.5f); },
       [](Transform& x) { return x.position(); }, Vector3(4, 5, 6)},
      {"DOMoveX", [](Transform& x) { return DOMoveX(x, 7, 0.5f); },
       [](Transform& x) { return x.position(); }, Vector3(7, 2, 3)},
      {"DOMoveY", [](Transform& x) { return DOMoveY(x, 7, 0.5f); },
       [](Transform& x) { return x.position(); }, Vector3(11, 7, 3)},
      {"DOMoveZ", [](Transform& x) { return DOMoveZ(x, 7, 0.5f); },
       [](Transform& x) { return x.position(); }, Vector3(11, 2, 7)},
      {"DOLocalMove", [](Transform& x) { return DOLocalMove(x, Vector3(4, 5, 6), 0.5f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(4, 5, 6)},
      {"DOLocalMoveX", [](Transform& x) { return DOLocalMoveX(x, -1, 0.5f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(-1, 2, 3)},
      {"DOLocalMoveY", [](Transform& x) { return DOLocalMoveY(x, -1, 0.5f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(1, -1, 3)},
      {"DOLocalMoveZ", [](Transform& x) { return DOLocalMoveZ(x, -1, 0.5f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(1, 2, -1)},
      {"DOScale", [](Transform& x) { return DOScale(x, Vector3(2, 3, 4), 0.5f); },
       [](Transform& x) { return x.localScale(); }, Vector3(2, 3, 4)},
      {"DOScale uniform", [](Transform& x) { return DOScale(x, 0.3f, 0.5f); },
       [](Transform& x) { return x.localScale(); }, Vector3(0.3f)},
      {"DOScaleX", [](Transform& x) { return DOScaleX(x, 2, 0.5f); },
       [](Transform& x) { return x.localScale(); }, Vector3(2, 1, 1)},
      {"DOScaleY", [](Transform& x) { return DOScaleY(x, 2, 0.5f); },
       [](Transform& x) { return x.localScale(); }, Vector3(1, 2, 1)},
      {"DOScaleZ", [](Transform& x) { return DOScaleZ(x, 2, 0.5f); },
       [](Transform& x) { return x.localScale(); }, Vector3(1, 1, 2)},
      {"DORotate", [](Transform& x) { return DORotate(x, Vector3(0, 90, 0), 0.5f); },
       [](Transform& x) { return x.eulerAngles(); }, Vector3(0, 90, 0)},
      {"DOLocalRotate", [](Transform& x) { return DOLocalRotate(x, Vector3(30, 0, 45), 0.5f); },
       [](Transform& x) { return x.localEulerAngles(); }, Vector3(30, 0, 45)},
      {"DORotateQuaternion",
       [](Transform& x) { return DORotateQuaternion(x, Quat::Euler(0, 0, 60), 0.5f); },
       [](Transform& x) { return x.eulerAngles(); }, Vector3(0, 0, 60)},
      {"DOLocalRotateQuaternion",
       [](Transform& x) { return DOLocalRotateQuaternion(x, Quat::Euler(10, 0, 0), 0.5f); },
       [](Transform& x) { return x.localEulerAngles(); }, Vector3(10, 0, 0)},
      {"DOPath",
       [](Transform& x) {
         // Only the last point decides the end pose; the first is just passed through.
         return DOPath(x, {Vector3(11, 5, 3), Vector3(0, 0, 0)}, 0.5f);
       },
       [](Transform& x) { return x.position(); }, Vector3(0, 0, 0)},
      {"DOLocalPath", [](Transform& x) { return DOLocalPath(x, {Vector3(1, 2, 9)}, 0.5f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(1, 2, 9)},
      {"DOJump", [](Transform& x) { return DOJump(x, Vector3(20, 0, 0), 2, 3, 0.5f); },
       [](Transform& x) { return x.position(); }, Vector3(20, 0, 0)},
      {"DOLocalJump", [](Transform& x) { return DOLocalJump(x, Vector3(0, 0, 0), 1, 1, 0.5f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(0, 0, 0)},
      {"DOShakePosition", [](Transform& x) { return DOShakePosition(x, 0.5f, 2.0f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(1, 2, 3)},
      {"DOShakeScale", [](Transform& x) { return DOShakeScale(x, 0.5f, 0.5f); },
       [](Transform& x) { return x.localScale(); }, Vector3(1, 1, 1)},
      {"DOShakeRotation", [](Transform& x) { return DOShakeRotation(x, 0.5f, 30.0f); },
       [](Transform& x) { return x.localEulerAngles(); }, Vector3(0, 0, 0)},
      {"DOPunchPosition", [](Transform& x) { return DOPunchPosition(x, Vector3(0, 1, 0), 0.5f); },
       [](Transform& x) { return x.localPosition(); }, Vector3(1, 2, 3)},
      {"DOPunchScale", [](Transform& x) { return DOPunchScale(x, Vector3(0.5f), 0.5f); },
       [](Transform& x) { return x.localScale(); }, Vector3(1, 1, 1)},
      {"DOPunchRotation", [](Transform& x) { return DOPunchRotation(x, Vector3(0, 0, 20), 0.5f); },
       [](Transform& x) { return x.localEulerAngles(); }, Vector3(0, 0, 0)},
  };
  for (const PoseCase& c : cases) {
    // Each case leaves the transform somewhere else, and the expected values assume this starting
    // pose, so position, rotation and scale are all put back.
    t.SetLocalPosition(Vector3(1, 2, 3));
    t.SetLocalRotation(Quat::Identity());
    t.SetLocalScale(Vector3(1));
    Tween tween = c.make(t);
    // 0.5 s is 30 frames. After 10 the tween must still be running, which catches one that jumps
    // straight to its end; after 20 more it must be finished.
    Frames(10);
    EXPECT_TRUE(tween.IsActive()) << c.name;
    Frames(20);
    EXPECT_FALSE(tween.IsActive()) << c.name;
    ExpectNear(c.read(t), c.expected, 2e-4f, c.name);
  }
}

TEST_F(TransformTweensTest, ScaleWithOutBackOvershootsAndSettles) {
  t.SetLocalScale(Vector3(0.3f));
  bool done = false;
  engine::DOScale(t, Vector3(1, 1, 1), 0.3f).SetEase(Ease::OutBack).OnComplete([&] {
    done = true;
  });
  float peak = 0;
  for (int i = 0; i < 18; ++i) {
    Frames(1);
    // The overshoot exists only between frames, so the largest scale seen is kept while the tween
    // runs.
    peak = std::max(peak, t.localScale().x);
  }
  EXPECT_TRUE(done) << "0.3 s is 18 frames";
  EXPECT_GT(peak, 1.0f);
  // Compared exactly: the last frame must write the end value itself, not an eased value close to
  // it.
  EXPECT_EQ(t.localScale(), Vector3(1, 1, 1));
}

TEST_F(TransformTweensTest, JumpReachesItsPowerAboveTheLineAndHopsEachTime) {
  // Start and target both have y = 0, so the height of the object is the height of the jump alone.
  t.SetLocalPosition(Vector3(0));
  parent.transform().SetPosition(Vector3(0));
  // Two hops share one second, 30 frames each, so a frame falls on the middle of each hop and the
  // highest sample can come close to the full 2.
  engine::DOJump(t, Vector3(4, 0, 0), 2, 2, 1).SetEase(Ease::Linear);
  float highest = 0;
  int landings = 0;
  bool up = false;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    const float y = t.position().y;
    highest = std::max(highest, y);
    // Two thresholds keep the count honest. A landing counts only after the object has been above
    // 0.5, so standing on the ground at the start is not one, and several low frames in a row
    // count once.
    if (y > 0.5f)
      up = true;
    if (up && y < 0.2f) {
      ++landings;
      up = false;
    }
  }
  EXPECT_NEAR(highest, 2, 0.02f);
  EXPECT_EQ(landings, 2);
  ExpectNear(t.position(), Vector3(4, 0, 0), 1e-5f, "jump end");
}

TEST_F(TransformTweensTest, SpeedBasedJumpTakesDistanceOverSpeed) {
  t.SetLocalPosition(Vector3(0));
  parent.transform().SetPosition(Vector3(0));
  // With speed-based timing the last argument, 2, is units per second rather than seconds: 3 units
  // take 1.5 s. The height of the hop does not add to the distance.
  Tween jump = engine::DOJump(t, Vector3(0, 0, 3), 0.5f, 1, 2).SetSpeedBased();
  Frames(1);
  EXPECT_NEAR(jump.Duration(), 1.5, 1e-5);
}

TEST_F(TransformTweensTest, ShakeStaysWithinItsStrengthAndEndsAtTheStart) {
  // A fixed seed makes the shake the same on each run.
  engine::Random::InitState(7);
  const Vector3 start = t.localPosition();
  const Vector3 strength(0.1f, 0, 0.4f);
  engine::DOShakePosition(t, 1, strength, 15, 90);
  bool moved = false;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    const Vector3 offset = t.localPosition() - start;
    EXPECT_LE(std::fabs(offset.x), strength.x + 1e-5f);
    // No strength on y means no movement at all on that axis, so this is an exact comparison; the
    // other two allow a little rounding.
    EXPECT_EQ(offset.y, 0);
    EXPECT_LE(std::fabs(offset.z), strength.z + 1e-5f);
    // Without this the limits above would also hold for a shake that never moves.
    moved = moved || std::fabs(offset.z) > 0.05f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(t.localPosition(), start);
}

TEST_F(TransformTweensTest, ShakeWithoutRandomnessGoesBackAndForthAndFades) {
  const Vector3 start = t.localPosition();
  // A randomness of 0 removes the random turn between points. 0.2 s is 12 frames, so each of the
  // three stretches takes 4 and the checks fall exactly on the points.
  engine::DOShakePosition(t, 0.2f, Vector3(0.1f, 0, 0), 15, 0).SetEase(Ease::Linear);
  // 0.2 s x 15 = 3 stretches: +-strength, fading (2/3, 1/3 of it).
  Frames(4);  // 4/12 of the way: the first point
  EXPECT_NEAR(std::fabs(t.localPosition().x - start.x), 0.1f * 2 / 3, 1e-4f);
  // The sign is kept here because the test does not assume which way the first swing goes, only
  // that the second goes the other way.
  const float first = t.localPosition().x - start.x;
  Frames(4);
  const float second = t.localPosition().x - start.x;
  EXPECT_LT(first * second, 0) << "the points alternate";
  EXPECT_NEAR(std::fabs(second), 0.1f / 3, 1e-4f);
}

TEST_F(TransformTweensTest, PathPassesEveryWaypointAtConstantSpeed) {
  parent.transform().SetPosition(Vector3(0));
  t.SetLocalPosition(Vector3(0));
  // The path starts from the current position, the origin, which is not in the list. That gives
  // three legs of 3 units.
  const std::vector<Vector3> points = {Vector3(3, 0, 0), Vector3(3, 3, 0), Vector3(0, 3, 0)};
  engine::DOPath(t, points, 1.5f).SetEase(Ease::Linear);  // 9 units, 6 per second
  Frames(30);
  ExpectNear(t.position(), Vector3(3, 0, 0), 1e-4f, "first waypoint at 0.5 s");
  // 45 frames are 0.75 s, or 4.5 units: the first leg and half of the second.
  Frames(15);
  ExpectNear(t.position(), Vector3(3, 1.5f, 0), 1e-4f, "halfway along the second leg");
  Frames(15);
  ExpectNear(t.position(), Vector3(3, 3, 0), 1e-4f, "second waypoint");
  Frames(30);
  ExpectNear(t.position(), Vector3(0, 3, 0), 1e-4f, "last waypoint");
}

struct TurnCase {
  RotateMode mode;
  float halfwayY;  // y angle halfway through a turn to (0, 360, 0)
};

TEST_F(TransformTweensTest, RotateModesAndAFullTurn) {
  const std::vector<TurnCase> cases = {
      {RotateMode::Fast, 0},             // 360 is no turn at all
      {RotateMode::FastBeyond360, 180},  // the whole way round
      {RotateMode::WorldAxisAdd, 180},
      {RotateMode::LocalAxisAdd, 180},
  };
  for (const TurnCase& c : cases) {
    // Each mode must start from no rotation, or the halfway angle would depend on the mode before
    // it.
    t.SetLocalRotation(Quat::Identity());
    engine::DOLocalRotate(t, Vector3(0, 360, 0), 1, c.mode).SetEase(Ease::Linear);
    Frames(30);
    // Compares the angle between the rotations instead of Euler angles, since one rotation can be
    // written as several sets of Euler angles.
    EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat::Euler(0, c.halfwayY, 0)), 0, 0.05f)
        << int(c.mode);
    // After a whole turn each mode is back where it began, so only the halfway check tells them
    // apart.
    Frames(30);
    EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat::Identity()), 0, 0.05f) << int(c.mode);
  }
}

TEST_F(TransformTweensTest, FastRotationTakesTheShortWay) {
  t.SetLocalRotation(Quat::Euler(0, 0, 5));
  engine::DOLocalRotate(t, Vector3(0, 0, -5), 0.1f).SetEase(Ease::Linear);
  // Half of the 6 frames. The short way from 5 to -5 passes through 0 at this moment; the long way
  // round would be near 180.
  Frames(3);
  EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat::Identity()), 0, 0.05f);
}

TEST_F(TransformTweensTest, LocalAxisAddTurnsAboutTheObjectsOwnAxes) {
  t.SetLocalRotation(Quat::Euler(90, 0, 0));  // forward now points down
  engine::DOLocalRotate(t, Vector3(0, 0, 90), 1, RotateMode::LocalAxisAdd);
  Seconds(1);
  // Multiplying the added turn on the right applies it about the object's already rotated axes. On
  // the left it would turn about the parent's axes and give a different pose.
  const Quaternion expected = Quat::Euler(90, 0, 0) * Quat::Euler(0, 0, 90);
  EXPECT_NEAR(Quat::Angle(t.localRotation(), expected), 0, 0.05f);
}

TEST_F(TransformTweensTest, DestroyingTheTargetKillsItsTweensQuietly) {
  bool updated = false;
  Tween tween = engine::DOMove(t, Vector3(100), 1).OnUpdate([&] { updated = true; });
  Tween other = engine::DOScale(t, 5.0f, 1);
  // The reference turns false once the transform is destroyed, which shows that the destruction
  // has really happened before the tweens are checked.
  const engine::Ref<Transform> ref(t);
  Frames(5);
  EXPECT_TRUE(engine::DOTween::IsTweening(t));
  engine::Object::Destroy(&object);
  Frames(1);  // destroyed at the end of this frame
  EXPECT_FALSE(ref);
  // Cleared after the frame of the destruction, because the tween may still have updated earlier
  // in that frame, while the object was alive.
  updated = false;
  Frames(5);  // the tweens must not touch the freed transform (ASan checks this)
  EXPECT_FALSE(updated);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(other.IsActive());
}

TEST_F(TransformTweensTest, KillByTransformStopsOnlyItsTweens) {
  // A second transform with the same kind of tween shows that Kill selects by target: it reports
  // one tween killed, and the other goes on.
  auto& other = GameObject::Create("other").transform();
  engine::DOMove(t, Vector3(100), 1);
  engine::DOMove(other, Vector3(100), 1);
  EXPECT_EQ(engine::DOTween::Kill(t), 1);
  EXPECT_FALSE(engine::DOTween::IsTweening(t));
  EXPECT_TRUE(engine::DOTween::IsTweening(other));
}

TEST_F(TransformTweensTest, SnappedMovesLandOnWholeUnits) {
  parent.transform().SetPosition(Vector3(0));
  t.SetLocalPosition(Vector3(0));
  // The last argument turns snapping on. OutBack carries x beyond -300 before it settles, so the
  // overshoot has to be rounded as well.
  engine::DOLocalMoveX(t, -300, 0.75f, true).SetEase(Ease::OutBack);
  // 0.75 s is 45 frames, so each frame of the move is checked and the loop ends with the tween
  // finished.
  for (int i = 0; i < 45; ++i) {
    Frames(1);
    EXPECT_EQ(t.localPosition().x, std::round(t.localPosition().x));
  }
  EXPECT_EQ(t.localPosition().x, -300);
}

}  // namespace
