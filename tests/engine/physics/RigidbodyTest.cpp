/*
 * Checks how a Rigidbody moves under gravity, forces, drag, constraints and direct moves, against
 * values worked out from a fixed step of 0.02 s. Tests advance by counted steps rather than
 * frames, because the two do not line up. Bodies are set up or pushed between steps, and the steps
 * write the outcome to the transform, where it is read back. The last test runs a whole pile of
 * crates in two separate engines and compares the results byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace sc::test {
namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;

class PhysicsRigidbodyTest : public EngineTest {
 protected:
  // Runs frames until the world has made `steps` fixed steps in total.
  void Steps(int64_t steps) {
    // The count runs from the start of the world, so the arguments must rise through a test:
    // Steps(10) and then Steps(40) adds 30 steps. A frame can pass without a step, as 0.02 s is
    // longer than a frame of 1/60 s, hence the loop. The closing check catches a frame that made
    // more steps than were asked for.
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine());
    while (world.stepCount() < steps)
      Frames(1);
    ASSERT_EQ(world.stepCount(), steps);
  }
  Rigidbody& Body(const char* name, const Vector3& position) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetPosition(position);
    // A radius of 0.25 puts the surface a quarter of a unit from the position, which matters in
    // the test that pushes a ball.
    object.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
    return object.AddComponent<Rigidbody>();
  }
};

TEST_F(PhysicsRigidbodyTest, FallingBodyFollowsTheFixedStepClosedForm) {
  Rigidbody& body = Body("Ball", Vector3(0, 10, 0));
  constexpr int kSteps = 50;
  Steps(kSteps);
  const double dt = 0.02, g = 9.81, n = kSteps;
  // Bullet integrates velocity first, then position (semi-implicit Euler).
  const double stepped = 10 - g * dt * dt * n * (n + 1) / 2;
  // After one second the continuous formula gives 5.095 and the stepped one about 4.997. The gap
  // is 0.5 * g * dt * t = 0.0981, which is the tolerance allowed for it below.
  const double exact = 10 - 0.5 * g * (n * dt) * (n * dt);
  const float y = body.transform().position().y;
  EXPECT_NEAR(y, stepped, 1e-3);
  EXPECT_NEAR(y, exact, 0.5 * g * dt * (n * dt) + 1e-3);
  EXPECT_NEAR(body.velocity().y, -g * dt * n, 1e-3);
  EXPECT_FLOAT_EQ(body.transform().position().x, 0);
}

TEST_F(PhysicsRigidbodyTest, GravityOffAndCustomGravity) {
  Rigidbody& floating = Body("Floating", Vector3(0, 5, 0));
  floating.SetUseGravity(false);
  Rigidbody& sideways = Body("Sideways", Vector3(10, 5, 0));
  // Gravity belongs to the whole world, so changing it also affects bodies that already exist. The
  // floating one stays put because it has opted out.
  engine::Physics::SetGravity(Vector3(2, 0, 0));
  EXPECT_EQ(engine::Physics::gravity(), Vector3(2, 0, 0));
  Steps(25);
  EXPECT_EQ(floating.transform().position(), Vector3(0, 5, 0));
  // Twenty-five steps are half a second, so an acceleration of 2 gives a speed of 1.
  EXPECT_NEAR(sideways.velocity().x, 2 * 0.02 * 25, 1e-4);
  EXPECT_FLOAT_EQ(sideways.transform().position().y, 5);
}

TEST_F(PhysicsRigidbodyTest, KinematicSwitchFreezesAndReleasesTheBody) {
  Rigidbody& body = Body("Plate", Vector3(0, 10, 0));
  Steps(10);
  const float fallen = body.transform().position().y;
  ASSERT_LT(fallen, 10);
  // Turning kinematic drops the velocity at once, with no step in between.
  body.SetIsKinematic(true);
  EXPECT_EQ(body.velocity(), Vector3(0, 0, 0));
  Steps(40);
  EXPECT_FLOAT_EQ(body.transform().position().y, fallen);
  // The fall must start again from zero. Had the speed from the first ten steps come back, about
  // 1.96, this one step would move the body by about 0.04 instead of 0.004.
  body.SetIsKinematic(false);
  Steps(41);
  // Released from rest: one step of gravity.
  EXPECT_NEAR(body.transform().position().y, fallen - 9.81f * 0.02f * 0.02f, 1e-5);
}

TEST_F(PhysicsRigidbodyTest, ABodyBornKinematicFallsOnceReleased) {
  Rigidbody& body = Body("Plate", Vector3(0, 10, 0));
  // Set before the first step, so the body has never moved as a dynamic one when it is released;
  // gravity must still take hold then.
  body.SetIsKinematic(true);
  Steps(5);
  ASSERT_FLOAT_EQ(body.transform().position().y, 10);
  body.SetIsKinematic(false);
  Steps(6);
  EXPECT_NEAR(body.transform().position().y, 10 - 9.81f * 0.02f * 0.02f, 1e-5);
  body.SetIsKinematic(true);
  Steps(7);
  body.SetIsKinematic(false);
  Steps(20);
  // Thirteen steps from rest fall 0.003924 * 91, about 0.36, well past the 0.039 asked for. A body
  // left frozen by the second switch would be only about 0.004 down.
  EXPECT_LT(body.transform().position().y, 10 - 9.81f * 0.02f * 0.02f * 10);
}

TEST_F(PhysicsRigidbodyTest, MovePositionMovesAKinematicBodyAtTheNextStep) {
  Rigidbody& body = Body("Plate", Vector3(0, 1, 0));
  body.SetIsKinematic(true);
  Steps(1);
  body.MovePosition(Vector3(3, 2, 1));
  body.MoveRotation(engine::Quat::Euler(0, 90, 0));
  EXPECT_EQ(body.transform().position(), Vector3(0, 1, 0));  // not before the step
  // The body reports the target straight away, while the transform keeps the old place until the
  // step carries out the move.
  EXPECT_EQ(body.position(), Vector3(3, 2, 1));
  Steps(2);
  EXPECT_EQ(body.transform().position(), Vector3(3, 2, 1));
  EXPECT_LT(engine::Quat::Angle(body.transform().rotation(), engine::Quat::Euler(0, 90, 0)), 0.01f);
  // One step uses up the move. The body must not drift on with the speed that the move implied.
  Steps(20);
  EXPECT_EQ(body.transform().position(), Vector3(3, 2, 1));
}

TEST_F(PhysicsRigidbodyTest, KinematicMovePushesADynamicBody) {
  GameObject& pusher = GameObject::Create("Pusher");
  pusher.AddComponent<engine::BoxCollider>();
  Rigidbody& kinematic = pusher.AddComponent<Rigidbody>();
  kinematic.SetIsKinematic(true);
  Rigidbody& ball = Body("Ball", Vector3(1.0f, 0, 0));
  ball.SetUseGravity(false);
  Steps(1);
  // Each pass makes one move of 0.05 and one step; the argument is 1 + i because Steps takes a
  // running total. The pusher's face goes from 0.5 to 1.5, and the ball's near side starts at
  // 0.75, so the ball has to give way.
  for (int i = 1; i <= 20; ++i) {
    kinematic.MovePosition(Vector3(0.05f * float(i), 0, 0));
    Steps(1 + i);
  }
  EXPECT_GT(ball.transform().position().x, 1.5f);
  EXPECT_GT(ball.velocity().x, 0);
}

TEST_F(PhysicsRigidbodyTest, TeleportingTheTransformMovesTheBody) {
  Rigidbody& body = Body("Ball", Vector3(0, 10, 0));
  Steps(5);
  // Writing the transform is a teleport: the next step must start from the new place rather than
  // overwrite it with the old one.
  body.transform().SetPosition(Vector3(4, 20, 0));
  Steps(6);
  EXPECT_FLOAT_EQ(body.transform().position().x, 4);
  EXPECT_LT(body.transform().position().y, 20);
  // Even with its earlier speed kept, the ball falls at no more than about 1.18 after six steps,
  // or 0.024 in this one.
  EXPECT_GT(body.transform().position().y, 19.9f);
}

TEST_F(PhysicsRigidbodyTest, ForceModesChangeVelocityByTheirRules) {
  struct Case {
    ForceMode mode;
    float mass;
    float expected;  // velocity x after one step of 0.02 s
  };
  // Force is divided by mass and spread over the step: 10 / 2 * 0.02 = 0.1. Acceleration ignores
  // mass and gives 0.2. Impulse is divided by mass alone and gives 5, and VelocityChange is taken
  // as it stands.
  const std::vector<Case> cases = {
      {ForceMode::Force, 2, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 2, 10.0f * 0.02f},
      {ForceMode::Impulse, 2, 10.0f / 2},
      {ForceMode::VelocityChange, 2, 10.0f},
  };
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Ten units apart, the bodies cannot touch and disturb each other's speed.
    Rigidbody& body = Body("Ball", Vector3(10.0f * float(i), 0, 0));
    body.SetUseGravity(false);
    body.SetMass(cases[i].mass);
    body.AddForce(Vector3(10, 0, 0), cases[i].mode);
    bodies.push_back(&body);
  }
  Steps(1);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-5) << "mode " << int(cases[i].mode);
  // A force that was not cleared would bring the first body to 0.2 in this second step.
  Steps(2);
  // Continuous forces last one step; instant ones stay as velocity.
  EXPECT_NEAR(bodies[0]->velocity().x, cases[0].expected, 1e-5);
  EXPECT_NEAR(bodies[3]->velocity().x, 10.0f, 1e-5);
}

TEST_F(PhysicsRigidbodyTest, DragSlowsByUnitysFactor) {
  Rigidbody& body = Body("Ball", Vector3(0, 0, 0));
  body.SetUseGravity(false);
  body.SetDrag(2);
  body.SetVelocity(Vector3(10, 0, 0));
  Steps(10);
  // Each step divides the speed by 1 + 2 * 0.02 = 1.04, so ten steps bring 10 down to about 6.76.
  EXPECT_NEAR(body.velocity().x, 10 * std::pow(1 / (1 + 2 * 0.02), 10), 1e-3);
}

TEST_F(PhysicsRigidbodyTest, ConstraintsFreezeAxes) {
  Rigidbody& body = Body("Ball", Vector3(0, 10, 0));
  // X stays free, so a speed of 1 over ten steps of 0.02 s still moves the body by 0.2. The frozen
  // Y has to hold against gravity, and the frozen rotation against the torque below.
  body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  body.AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
  body.AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
  Steps(10);
  EXPECT_FLOAT_EQ(body.transform().position().y, 10);
  EXPECT_NEAR(body.transform().position().x, 0.2f, 1e-4);
  EXPECT_LT(engine::Quat::Angle(body.transform().rotation(), engine::Quat::Identity()), 1e-3f);
}

TEST_F(PhysicsRigidbodyTest, TorqueTurnsAFreeBody) {
  Rigidbody& body = Body("Ball", Vector3(0, 0, 0));
  body.SetUseGravity(false);
  // Angular drag would slow the turn and spoil the exact speed expected below.
  body.SetAngularDrag(0);
  body.AddTorque(Vector3(0, 2, 0), ForceMode::VelocityChange);
  Steps(10);
  EXPECT_NEAR(body.angularVelocity().y, 2, 1e-4);
  // Two radians per second for 0.2 s is 0.4 radians, about 22.9 degrees.
  EXPECT_NEAR(engine::Quat::Angle(body.transform().rotation(), engine::Quat::Identity()),
              2 * 0.2f * engine::Mathf::Rad2Deg, 0.1f);
}

TEST_F(PhysicsRigidbodyTest, SleepStopsAndWakeUpResumes) {
  Rigidbody& body = Body("Ball", Vector3(0, 10, 0));
  Steps(5);
  // Put to sleep in mid-air, where nothing but sleep can hold the body up.
  body.Sleep();
  EXPECT_TRUE(body.IsSleeping());
  Steps(6);
  // The reference height is taken one step after falling asleep, so the stretch that must stand
  // still runs from step 6 to step 30.
  const float y = body.transform().position().y;
  Steps(30);
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_FLOAT_EQ(body.transform().position().y, y);
  body.WakeUp();
  Steps(31);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_LT(body.transform().position().y, y);
}

TEST_F(PhysicsRigidbodyTest, ABoxComesToRestOnTheGround) {
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<engine::BoxCollider>().SetSize(Vector3(20, 1, 20));
  // A box one unit high centred at -0.5 has its top at y = 0, so a unit crate comes to rest with
  // its centre at 0.5.
  ground.transform().SetPosition(Vector3(0, -0.5f, 0));
  GameObject& crate = GameObject::Create("Crate");
  crate.transform().SetPosition(Vector3(0, 3, 0));
  crate.AddComponent<engine::BoxCollider>();
  crate.AddComponent<Rigidbody>();
  // Four seconds in all. The free fall of 2.5 units takes about 0.7 s, and the rest is time to
  // settle.
  Steps(200);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsRigidbodyTest, ShapesTakeTheWorldScale) {
  GameObject& stage = GameObject::Create("Stage");
  stage.transform().SetLocalScale(Vector3(2, 2, 2));
  GameObject& ground = GameObject::Create("Ground", stage.transform());
  ground.AddComponent<engine::BoxCollider>();
  ground.transform().SetLocalScale(Vector3(10, 0.5f, 10));  // 20 x 1 x 20 in the world
  // The parent's scale of 2 doubles this offset to -0.5, which puts the top of the one unit thick
  // ground at y = 0.
  ground.transform().SetLocalPosition(Vector3(0, -0.25f, 0));
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().SetPosition(Vector3(0, 3, 0));
  ball.transform().SetLocalScale(Vector3(1, 3, 2));  // radius 0.25 x 3
  ball.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
  ball.AddComponent<Rigidbody>();
  Steps(200);
  // The sphere stays round and takes the largest of its three scales, 3, so it rests with its
  // centre 0.75 above the ground.
  EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.02f);
}

TEST_F(PhysicsRigidbodyTest, AuthoredFieldsSurviveInstantiateAndTheRegistry) {
  GameObject& original = GameObject::Create("Plate");
  auto& box = original.AddComponent<engine::BoxCollider>();
  box.SetSize(Vector3(2, 3, 4));
  box.SetCenter(Vector3(0, 1, 0));
  box.SetIsTrigger(true);
  Rigidbody& body = original.AddComponent<Rigidbody>();
  body.SetMass(5);
  body.SetIsKinematic(true);
  body.SetConstraints(RigidbodyConstraints::FreezeRotation);
  GameObject& copy = engine::Object::Instantiate(original);
  auto* copiedBox = copy.GetComponent<engine::BoxCollider>();
  auto* copiedBody = copy.GetComponent<Rigidbody>();
  ASSERT_TRUE(copiedBox && copiedBody);
  EXPECT_EQ(copiedBox->size(), Vector3(2, 3, 4));
  EXPECT_EQ(copiedBox->center(), Vector3(0, 1, 0));
  EXPECT_TRUE(copiedBox->isTrigger());
  EXPECT_FLOAT_EQ(copiedBody->mass(), 5);
  EXPECT_TRUE(copiedBody->isKinematic());
  EXPECT_EQ(copiedBody->constraints(), RigidbodyConstraints::FreezeRotation);
  // The copied collider must belong to the copy's own body and not to the one it was cloned from.
  EXPECT_EQ(copiedBox->attachedRigidbody(), copiedBody);
  for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody"})
    EXPECT_TRUE(engine::ComponentRegistry::Contains(name)) << name;
}

TEST_F(PhysicsRigidbodyTest, NonPositiveMassIsRefused) {
  Rigidbody& body = Body("Ball", Vector3(0, 0, 0));
  engine::LogCapture capture;
  // A refused mass leaves the value as it was, here the 1 that a new body starts with.
  body.SetMass(0);
  EXPECT_FLOAT_EQ(body.mass(), 1);
  ASSERT_EQ(capture.Texts().size(), 1u);
  EXPECT_EQ(capture.Texts()[0],
            "Rigidbody: mass 0.000000 of 'Ball' is not positive; keeping 1.000000");
}

// The same scene stepped twice in fresh engines lands on the same bits.
std::vector<Vector3> RunPile() {
  // The manual clock moves by the same amount each frame, so real time cannot influence the
  // result. This engine is the current one while it lives, so the objects below are created in it.
  engine::Engine engine(std::make_unique<engine::ManualClock>(1.0 / 60.0));
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<engine::BoxCollider>().SetSize(Vector3(20, 1, 20));
  ground.transform().SetPosition(Vector3(0, -0.5f, 0));
  std::vector<GameObject*> pile;
  for (int i = 0; i < 8; ++i) {
    GameObject& crate = GameObject::Create("Crate");
    // The offsets, turns and masses differ from crate to crate, so the stack collides unevenly.
    // They depend on nothing but i, which keeps both runs alike.
    crate.transform().SetPosition(
        Vector3(0.1f * float(i % 3), 1.0f + 1.1f * float(i), 0.05f * float(i)));
    crate.transform().SetEulerAngles(Vector3(0, 17.0f * float(i), 5.0f));
    if (i % 2)
      crate.AddComponent<engine::BoxCollider>();
    else
      crate.AddComponent<engine::CapsuleCollider>().SetRadius(0.3f);
    crate.AddComponent<Rigidbody>().SetMass(1 + float(i));
    pile.push_back(&crate);
  }
  engine.loop().Run(240);
  // Each crate adds two entries, its position and then its angles, so crate i starts at entry 2 *
  // i and the last of the eight has its position at entry 14.
  std::vector<Vector3> positions;
  for (GameObject* crate : pile) {
    positions.push_back(crate->transform().position());
    positions.push_back(engine::Quat::ToEuler(crate->transform().rotation()));
  }
  return positions;
}

TEST(PhysicsRigidbodyDeterminism, RepeatedRunsMatchBitForBit) {
  const std::vector<Vector3> first = RunPile();
  const std::vector<Vector3> second = RunPile();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Compares bytes because == on floats would let 0.0 pass for -0.0.
    EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vector3)), 0) << "entry " << i;
  }
  // The pile did move (a still scene would match trivially).
  EXPECT_LT(first[14].y, 1.0f + 1.1f * 7);
}

}  // namespace
}  // namespace sc::test
