/*
 * Checks which trigger and collision messages physics sends, to which objects, in what order and
 * on which frame. Two fixtures build a small scene and give its objects recorders that write lines
 * such as "Zone trigger-enter Ball @3" to a shared log; the tests move, switch off or destroy
 * things and compare that log. The number after @ is the frame: frame 1 runs no physics step and
 * frame 2 runs the first, so the tests count their frames exactly. A change that ends a pair
 * between frames is logged under the frame that ran last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using Lines = std::vector<std::string>;

// A trigger zone (2 x 2 x 2 about the origin) and a kinematic ball outside it.
class PhysicsTriggerTest : public PhysicsTest {
 protected:
  // Members are initialized in declaration order before this body runs, so both objects and the
  // Rigidbody exist here. ballBody is built from ball and has to stay declared after it.
  PhysicsTriggerTest() {
    Record(zone);
    Record(ball);
    ballBody.SetIsKinematic(true);
  }
  // Places the ball (teleport) and runs one frame: one fixed step.
  void BallAt(float x) {
    // The position is set before the frame runs, so that frame's step already sees the ball at x.
    ball.transform().SetPosition(Vector3(x, 0, 0));
    Frames(1);
  }

  // The zone reaches from -1 to 1 on each axis. The ball starts at x = -3 with radius 0.25, so its
  // nearest point is -2.75, well outside.
  GameObject& zone = Box("Zone", Vector3(0, 0, 0), Vector3(2, 2, 2), true);
  GameObject& ball = Sphere("Ball", Vector3(-3, 0, 0), 0.25f);
  Rigidbody& ballBody = ball.AddComponent<Rigidbody>();
};

TEST_F(PhysicsTriggerTest, EnterAndExitFireOnceOnTheFrameOfTheStep) {
  Frames(2);  // frame 2 ran the first step, the ball outside
  EXPECT_TRUE(log.lines.empty());
  BallAt(0);  // frame 3
  // At 0.5 the ball reaches 0.75, still inside the zone's edge at 1, so moving about in there must
  // not add a second enter.
  BallAt(0.5f);
  BallAt(-0.5f);
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @3", "Ball trigger-enter Zone @3"}));
  BallAt(3);  // frame 6
  BallAt(3);
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @3", "Ball trigger-enter Zone @3",
                              "Zone trigger-exit Ball @6", "Ball trigger-exit Zone @6"}));
}

// The fall through the zone gives four lines: enter for both sides, then exit for both. Only the
// text before the @ is compared, because the frame depends on how long the fall takes.
TEST_F(PhysicsTriggerTest, AFallingBodyPassesThroughOnce) {
  ballBody.SetIsKinematic(false);
  ball.transform().SetPosition(Vector3(0, 3, 0));
  Frames(120);
  ASSERT_LT(ball.transform().position().y, -3);
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_NE(log.lines[0].find("Zone trigger-enter Ball"), std::string::npos);
  EXPECT_NE(log.lines[2].find("Zone trigger-exit Ball"), std::string::npos);
}

TEST_F(PhysicsTriggerTest, DisablingTheColliderEndsThePairAtOnce) {
  BallAt(0);
  BallAt(0);  // frame 2 (the first step) already saw it inside
  log.lines.clear();
  ball.GetComponent<engine::SphereCollider>()->SetEnabled(false);
  // No frame has run since the collider went off, so the exits come from SetEnabled itself and
  // carry frame 2.
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-exit Ball @2", "Ball trigger-exit Zone @2"}));
  BallAt(0);
  EXPECT_EQ(log.lines.size(), 2u);
  ball.GetComponent<engine::SphereCollider>()->SetEnabled(true);
  BallAt(0);  // frame 4
  // Switching the collider back on does not send the enter by itself; the pair forms in the next
  // step, hence frame 4 and not 3.
  EXPECT_EQ(log.lines.back(), "Ball trigger-enter Zone @4");
}

// An inactive object receives no messages, so the ball misses its own exit. Once active again it
// starts a new pair, and both sides get an enter.
TEST_F(PhysicsTriggerTest, DeactivatingTheObjectSendsExitToTheOtherSideOnly) {
  BallAt(0);
  BallAt(0);
  log.lines.clear();
  ball.SetActive(false);
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-exit Ball @2"}));
  Frames(3);
  EXPECT_EQ(log.lines.size(), 1u);
  ball.SetActive(true);
  Frames(1);  // frame 6
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-exit Ball @2", "Zone trigger-enter Ball @6",
                              "Ball trigger-enter Zone @6"}));
}

TEST_F(PhysicsTriggerTest, DestroyingTheObjectSendsExitAtTheEndOfTheFrame) {
  BallAt(0);
  BallAt(0);
  log.lines.clear();
  engine::Object::Destroy(&ball);
  // Destroy only marks the object; nothing is sent until the end of the next frame.
  EXPECT_TRUE(log.lines.empty());
  Frames(1);  // frame 3: its step still sees the ball, then the destroy ends the pair
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-exit Ball @3"}));
  Frames(2);
  EXPECT_EQ(log.lines.size(), 1u);
}

// Only the collider component is destroyed here. The Zone object and its recorder live on, so both
// sides hear the exit, unlike when a whole object goes.
TEST_F(PhysicsTriggerTest, DestroyingTheTriggerSendsExitToTheBody) {
  BallAt(0);
  BallAt(0);
  log.lines.clear();
  engine::Object::DestroyImmediate(zone.GetComponent<engine::BoxCollider>());
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-exit Ball @2", "Ball trigger-exit Zone @2"}));
  Frames(2);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(PhysicsTriggerTest, ACallbackDestroyingTheOtherObjectNowStopsItsMessages) {
  zone.GetComponent<Recorder>()->onTriggerEnter = [](engine::Collider& other) {
    engine::Object::DestroyImmediate(&other.gameObject());
  };
  // The Ref turns false once its object is destroyed, so it can be tested after the ball reference
  // itself has become unusable.
  engine::Ref<GameObject> alive(ball);
  // Frame 1 has no step, so the callback first runs in frame 2, with the ball already inside.
  Frames(1);
  BallAt(0);  // frame 2
  EXPECT_FALSE(alive);
  // The pair ended inside the enter callback; the ball never got its own enter.
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @2", "Zone trigger-exit Ball @2"}));
  Frames(3);
  EXPECT_EQ(log.lines.size(), 2u);
}

// With the delayed Destroy the ball is still alive when its turn comes, so it gets its enter. The
// exit follows at the end of the same frame and goes to the zone only.
TEST_F(PhysicsTriggerTest, ACallbackDestroyingTheOtherObjectLaterKeepsTheFrameGoing) {
  zone.GetComponent<Recorder>()->onTriggerEnter = [](engine::Collider& other) {
    engine::Object::Destroy(&other.gameObject());
  };
  Frames(1);
  BallAt(0);  // frame 2
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @2", "Ball trigger-enter Zone @2",
                              "Zone trigger-exit Ball @2"}));
}

// Disabling the collider inside the zone's callback ends the pair before the ball's enter is sent.
// The ball object is still active, so it gets an exit without ever having had an enter.
TEST_F(PhysicsTriggerTest, APairEndedByACallbackGetsNoLaterEnter) {
  zone.GetComponent<Recorder>()->onTriggerEnter = [](engine::Collider& other) {
    other.SetEnabled(false);
  };
  Frames(1);
  BallAt(0);  // frame 2
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @2", "Zone trigger-exit Ball @2",
                              "Ball trigger-exit Zone @2"}));
}

TEST_F(PhysicsTriggerTest, CompoundChildrenReportToTheirBodyToo) {
  GameObject& body = GameObject::Create("Body");
  body.transform().SetPosition(Vector3(-5, 0, 0));
  GameObject& hand = GameObject::Create("Hand", body.transform());
  // The hand starts at world x = -5 + 1 = -4. Moving the body to -1 later brings the hand to 0
  // without touching the hand's own transform.
  hand.transform().SetLocalPosition(Vector3(1, 0, 0));
  hand.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
  body.AddComponent<Rigidbody>().SetIsKinematic(true);
  Record(body);
  Record(hand);
  Frames(2);
  EXPECT_TRUE(log.lines.empty());
  body.transform().SetPosition(Vector3(-1, 0, 0));  // the hand at the centre of the zone
  Frames(1);
  // The body has no collider of its own and hears of the zone through the hand's. The zone gets a
  // single enter, naming the child whose collider touched it.
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Hand @3", "Hand trigger-enter Zone @3",
                              "Body trigger-enter Zone @3"}));
}

// Neither the wall nor the zone has a Rigidbody, so their overlap raises nothing. The wall also
// starts on top of the kinematic ball, which must stay silent too.
TEST_F(PhysicsTriggerTest, TwoStaticCollidersNeverPair) {
  GameObject& wall = Box("Wall", Vector3(-3, 0, 0));
  Record(wall);
  Frames(2);
  wall.transform().SetPosition(Vector3(0, 0, 0));
  Frames(3);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PhysicsTriggerTest, IgnoredLayersRaiseNothingUntilAllowedAgain) {
  zone.SetLayer(9);
  ball.SetLayer(8);
  engine::Physics::IgnoreLayerCollision(8, 9);
  // The rule has no direction: set for 8 and 9, it is also found as 9 and 8. Layer 8 against
  // itself is untouched.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(8, 8));
  BallAt(0);
  BallAt(0);
  EXPECT_TRUE(log.lines.empty());
  // The third argument false lifts the rule. The ball has been inside all along, so the next step
  // must find the pair without any movement.
  engine::Physics::IgnoreLayerCollision(8, 9, false);
  BallAt(0);  // frame 3
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @3", "Ball trigger-enter Zone @3"}));
}

TEST_F(PhysicsTriggerTest, ChangingALayerRefiltersTheObject) {
  // The rule does nothing while zone and ball are both in layer 0. It applies once the ball moves
  // to layer 8, and the exit then waits for the next step, frame 3.
  engine::Physics::IgnoreLayerCollision(0, 8);
  BallAt(0);
  BallAt(0);
  ASSERT_EQ(log.lines.size(), 2u);
  ball.SetLayer(8);
  BallAt(0);  // frame 3
  EXPECT_EQ(log.lines.back(), "Ball trigger-exit Zone @3");
}

TEST_F(PhysicsTriggerTest, BadLayerNumbersAreRefused) {
  engine::LogCapture capture;
  // 32 is one past the highest layer, 31.
  engine::Physics::IgnoreLayerCollision(3, 32);
  EXPECT_EQ(capture.Texts(), (Lines{"Physics: layer numbers must be between 0 and 31"}));
}

TEST_F(PhysicsTriggerTest, AKinematicBodyMovedByMovePositionEntersAndLeaves) {
  Frames(2);
  ballBody.MovePosition(Vector3(0, 0, 0));
  Frames(1);  // frame 3: the move and the pair happen in its step
  EXPECT_EQ(ball.transform().position(), Vector3(0, 0, 0));
  // At 0.6 the ball reaches 0.85, still inside, so frame 4 adds no line.
  ballBody.MovePosition(Vector3(0.6f, 0, 0));
  Frames(1);
  ballBody.MovePosition(Vector3(3, 0, 0));
  Frames(1);  // frame 5
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @3", "Ball trigger-enter Zone @3",
                              "Zone trigger-exit Ball @5", "Ball trigger-exit Zone @5"}));
}

// The roles are swapped: the trigger now sits on the kinematic body and the zone is a plain static
// box. At x = 0.9 the ball's near side is at 0.65, inside the box's edge at 1.
TEST_F(PhysicsTriggerTest, ATriggerOnABodyMeetsAStaticCollider) {
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(false);
  ball.GetComponent<engine::SphereCollider>()->SetIsTrigger(true);
  Frames(2);
  BallAt(0.9f);  // frame 3: overlapping the (now solid, static) zone box
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @3", "Ball trigger-enter Zone @3"}));
}

TEST_F(PhysicsTriggerTest, DisablingACompoundChildEndsItsPairsOnly) {
  GameObject& body = GameObject::Create("Body");
  GameObject& hand = GameObject::Create("Hand", body.transform());
  GameObject& foot = GameObject::Create("Foot", body.transform());
  hand.transform().SetLocalPosition(Vector3(0.5f, 0, 0));
  foot.transform().SetLocalPosition(Vector3(-0.5f, 0, 0));
  auto& handCollider = hand.AddComponent<engine::SphereCollider>();
  handCollider.SetRadius(0.2f);
  foot.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
  body.AddComponent<Rigidbody>().SetIsKinematic(true);
  Record(body);
  Frames(2);
  ASSERT_EQ(log.lines.size(), 4u);  // the zone with each child, the body twice
  log.lines.clear();
  handCollider.SetEnabled(false);
  // Pairs are kept per collider, not per body: the body gets an exit for the hand although its
  // foot is still in the zone.
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-exit Hand @2", "Body trigger-exit Zone @2"}));
  Frames(3);
  EXPECT_EQ(log.lines.size(), 2u);  // the foot stays inside
  handCollider.SetEnabled(true);
  Frames(1);  // frame 6
  EXPECT_EQ(log.lines.back(), "Body trigger-enter Zone @6");
}

TEST_F(PhysicsTriggerTest, RemovingTheRigidbodyMakesItsCollidersStatic) {
  BallAt(0);
  BallAt(0);
  log.lines.clear();
  // ballBody refers to a destroyed component from here on and must not be used again in this test.
  engine::Object::DestroyImmediate(&ballBody);
  engine::RaycastHit hit;
  // Ignoring triggers lets the ray pass the zone, whose top at y = 1 would be hit first, and reach
  // the ball. The ball's collider is still there but no longer belongs to a body.
  ASSERT_TRUE(engine::Physics::Raycast(engine::Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)), hit, 100,
                                       engine::Physics::DefaultRaycastLayers,
                                       engine::QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Ball");
  EXPECT_FALSE(hit.rigidbody);
  Frames(1);  // frame 3: two static colliders no longer pair
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-exit Ball @3", "Ball trigger-exit Zone @3"}));
}

TEST_F(PhysicsTriggerTest, ASleepingBodyStaysInside) {
  ballBody.SetIsKinematic(false);
  // Without gravity the dynamic ball stays at the origin, so any exit in the 30 frames could only
  // come from its falling asleep.
  ballBody.SetUseGravity(false);
  BallAt(0);
  BallAt(0);
  ballBody.Sleep();
  Frames(30);
  EXPECT_TRUE(ballBody.IsSleeping());
  EXPECT_EQ(log.lines, (Lines{"Zone trigger-enter Ball @2", "Ball trigger-enter Zone @2"}));
}

// A dynamic crate dropped on static ground.
class PhysicsCollisionTest : public PhysicsTest {
 protected:
  PhysicsCollisionTest() {
    Record(ground);
    Record(crate);
    crate.AddComponent<Rigidbody>();
  }
  // The ground's centre at -0.5 and height of 1 put its top at y = 0. The crate's lowest point
  // starts at 1.0 - 0.5 = 0.5 above it.
  GameObject& ground = Box("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  GameObject& crate = Sphere("Crate", Vector3(0, 1.0f, 0), 0.5f);
};

TEST_F(PhysicsCollisionTest, LandingEntersOnceAndLiftingExits) {
  Frames(120);
  ASSERT_EQ(log.lines.size(), 2u);
  // rfind with position 0 is a starts-with test, which leaves the landing frame open.
  EXPECT_EQ(log.lines[0].rfind("Ground collision-enter Crate @", 0), 0u);
  EXPECT_EQ(log.lines[1].rfind("Crate collision-enter Ground @", 0), 0u);
  // This is the crate's view of the hit: the other side is the ground, which has no Rigidbody, and
  // the normal points up towards the crate.
  const engine::Collision& hit = crate.GetComponent<Recorder>()->lastCollision;
  EXPECT_EQ(hit.collider.get(), ground.GetComponent<engine::BoxCollider>());
  EXPECT_FALSE(hit.rigidbody);
  EXPECT_EQ(hit.gameObject.get(), &ground);
  ASSERT_GT(hit.contactCount(), 0);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 1e-3);
  EXPECT_NEAR(hit.GetContact(0).point.y, 0, 0.05);
  EXPECT_LT(hit.relativeVelocity.y, -1);
  crate.transform().SetPosition(Vector3(0, 5, 0));
  Frames(1);
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[2], "Ground collision-exit Crate @121");
  EXPECT_EQ(log.lines[3], "Crate collision-exit Ground @121");
}

// A pair cannot change its kind in place. The next step ends the collision for both sides first
// and only then starts the trigger pair, all in frame 121.
TEST_F(PhysicsCollisionTest, SwitchingToATriggerEndsTheCollisionAndStartsATriggerPair) {
  Frames(120);
  ASSERT_EQ(log.lines.size(), 2u);
  ground.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  Frames(1);
  ASSERT_EQ(log.lines.size(), 6u);
  EXPECT_EQ(log.lines[2], "Ground collision-exit Crate @121");
  EXPECT_EQ(log.lines[3], "Crate collision-exit Ground @121");
  EXPECT_EQ(log.lines[4], "Ground trigger-enter Crate @121");
  EXPECT_EQ(log.lines[5], "Crate trigger-enter Ground @121");
  Frames(60);
  EXPECT_LT(crate.transform().position().y, -1);  // falls through now
}

// Both sides try to destroy the other, but the ground is told first, so the crate's callback never
// runs.
TEST_F(PhysicsCollisionTest, ACollisionCallbackDestroyingTheOtherObjectNow) {
  crate.GetComponent<Recorder>()->onCollisionEnter = [](engine::Collision& collision) {
    engine::Object::DestroyImmediate(collision.gameObject.get());
  };
  ground.GetComponent<Recorder>()->onCollisionEnter = [](engine::Collision& collision) {
    engine::Object::DestroyImmediate(collision.gameObject.get());
  };
  Frames(120);
  // The ground's callback destroyed the crate: the crate got no enter, the ground its exit.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].rfind("Ground collision-enter Crate @", 0), 0u);
  EXPECT_EQ(log.lines[1].rfind("Ground collision-exit Crate @", 0), 0u);
  // The single hit is the ground; a crate left in the physics scene would add a second.
  EXPECT_EQ(engine::Physics::RaycastAll(engine::Ray(Vector3(0, 5, 0), Vector3(0, -1, 0))).size(),
            1u);
}

TEST_F(PhysicsCollisionTest, IgnoredLayersPassThrough) {
  crate.SetLayer(8);
  ground.SetLayer(9);
  engine::Physics::IgnoreLayerCollision(8, 9);
  Frames(60);
  EXPECT_LT(crate.transform().position().y, -1);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PhysicsCollisionTest, KinematicBodiesRaiseNoCollisions) {
  crate.GetComponent<Rigidbody>()->SetIsKinematic(true);
  // The crate's lowest point is 0.3 - 0.5 = -0.2, below the ground's top at 0.
  crate.transform().SetPosition(Vector3(0, 0.3f, 0));  // overlapping the ground
  Frames(10);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace sc::test
