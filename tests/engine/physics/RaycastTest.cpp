/*
 * Checks ray queries against colliders: which one is hit, in what order, and with what distance,
 * normal, body and transform. The fixture lines up four objects on the X axis, and the tests mask,
 * move or reshape them, or build others away from that line. Only one test steps frames, so
 * elsewhere the casts have to find colliders and transforms just as they were set. Expected
 * distances are worked out from positions and sizes: a unit box centred at x = 4 is met at 3.5.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

// Along +X from the origin: a trigger at x = 2 (layer 8), a box at x = 4 (Default), a box at
// x = 6 (Ignore Raycast) and a sphere at x = 8 (layer 9).
class PhysicsRaycastTest : public PhysicsTest {
 protected:
  // The four objects already exist when this body runs, as their member initializers come first.
  PhysicsRaycastTest() {
    LayerMask::SetLayerName(8, "Plates");
    LayerMask::SetLayerName(9, "Bars");
    trigger.SetLayer(8);
    hidden.SetLayer(2);
    ball.SetLayer(9);
  }
  // Clears the names so that they do not carry over into later tests.
  ~PhysicsRaycastTest() override {
    LayerMask::SetLayerName(8, "");
    LayerMask::SetLayerName(9, "");
  }
  // Gives the name of the nearest collider along +X, or "none". The hit is read only after a
  // successful cast.
  std::string FirstHit(int mask, QueryTriggerInteraction triggers, float maxDistance = 100) {
    RaycastHit hit;
    if (!Physics::Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), hit, maxDistance, mask,
                          triggers))
      return "none";
    return hit.collider->name();
  }

  // A unit box reaches half a unit each way, so the ray enters the boxes at 1.5, 3.5 and 5.5, and
  // the ball at 7.5.
  GameObject& trigger = Box("Trigger", Vector3(2, 0, 0), Vector3(1, 1, 1), true);
  GameObject& wall = Box("Wall", Vector3(4, 0, 0));
  GameObject& hidden = Box("Hidden", Vector3(6, 0, 0));
  GameObject& ball = Sphere("Ball", Vector3(8, 0, 0), 0.5f);
};

TEST_F(PhysicsRaycastTest, LayerMasksAndTriggersPickTheFirstHit) {
  using Q = QueryTriggerInteraction;
  struct Case {
    int mask;
    Q triggers;
    float maxDistance;
    const char* expected;
  };
  // The names were registered by the fixture. Layer 8 gives the bit 256 and layer 9 gives 512.
  const int plates = LayerMask::GetMask("Plates");
  const int bars = LayerMask::GetMask("Bars");
  // DefaultRaycastLayers leaves out Ignore Raycast: without Default and Plates it finds the ball
  // first, while AllLayers without the same two finds the hidden box. UseGlobal includes triggers
  // here, as the first row shows. A ray exactly as long as the distance still hits, as 7.5 does
  // for the ball, but 3.4 falls short of the wall at 3.5.
  const std::vector<Case> cases = {
      {Physics::DefaultRaycastLayers, Q::UseGlobal, 100, "Trigger"},
      {Physics::DefaultRaycastLayers, Q::Ignore, 100, "Wall"},
      {Physics::DefaultRaycastLayers, Q::Collide, 100, "Trigger"},
      {plates, Q::Ignore, 100, "none"},
      {plates, Q::Collide, 100, "Trigger"},
      {bars, Q::UseGlobal, 100, "Ball"},
      {LayerMask::GetMask("Ignore Raycast", "Bars"), Q::UseGlobal, 100, "Hidden"},
      {Physics::DefaultRaycastLayers & ~LayerMask::GetMask("Default", "Plates"), Q::Collide, 100,
       "Ball"},
      {Physics::AllLayers & ~LayerMask::GetMask("Default", "Plates"), Q::Collide, 100, "Hidden"},
      {0, Q::Collide, 100, "none"},
      {bars, Q::UseGlobal, 7.4f, "none"},  // the sphere's surface lies at 7.5
      {bars, Q::UseGlobal, 7.5f, "Ball"},
      {LayerMask::GetMask("Default"), Q::UseGlobal, 3.4f, "none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstHit(c.mask, c.triggers, c.maxDistance), c.expected)
        << "mask " << c.mask << " triggers " << int(c.triggers) << " max " << c.maxDistance;
}

TEST_F(PhysicsRaycastTest, GlobalTriggerSwitchDecidesUseGlobal) {
  // The switch governs queries that ask for UseGlobal; an explicit Collide overrides it.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(FirstHit(Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal), "Wall");
  EXPECT_EQ(FirstHit(Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide), "Trigger");
}

TEST_F(PhysicsRaycastTest, RaycastAllListsEveryHitNearestFirst) {
  // AllLayers is passed so that the box on Ignore Raycast is listed too.
  const auto hits =
      Physics::RaycastAll(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), 100, Physics::AllLayers);
  std::vector<std::string> names;
  for (const RaycastHit& hit : hits)
    names.push_back(hit.collider->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Wall", "Hidden", "Ball"}));
  EXPECT_FLOAT_EQ(hits[1].distance, 3.5f);
}

TEST_F(PhysicsRaycastTest, DistanceAndNormalOnABoxAndASphere) {
  RaycastHit hit;
  // A turned box: the ray meets its -X face rotated by 30 degrees about Z... at an angle.
  wall.transform().SetEulerAngles(Vector3(0, 0, 45));
  ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), hit, 100,
                               LayerMask::GetMask("Default")));
  EXPECT_EQ(hit.collider->name(), "Wall");
  // Turned by 45 degrees, the unit box points an edge at the ray, which meets it half a diagonal
  // before the centre: 4 - 0.707, or about 3.293.
  const float halfDiagonal = std::sqrt(2.0f) / 2;
  EXPECT_NEAR(hit.distance, 4 - halfDiagonal, 1e-5);
  EXPECT_NEAR(hit.point.x, 4 - halfDiagonal, 1e-5);
  // At the corner the face normal of the entry face: (-1, -1, 0) or (-1, 1, 0) normalized.
  EXPECT_NEAR(hit.normal.x, -halfDiagonal, 1e-5);
  // Either of the two faces that share the edge may count as the one entered, so the sign of y is
  // left open.
  EXPECT_NEAR(std::abs(hit.normal.y), halfDiagonal, 1e-5);
  // The wall has no Rigidbody, so the hit names the collider's own transform.
  EXPECT_EQ(hit.transform.get(), &wall.transform());
  EXPECT_FALSE(hit.rigidbody);

  // A sphere hit off-centre: the normal points from the centre to the hit point.
  ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 0.3f, 0), Vector3(1, 0, 0)), hit, 100,
                               LayerMask::GetMask("Bars")));
  // The squared radius 0.25 less the squared offset 0.09 leaves 0.16, so the ray enters 0.4 before
  // the centre, at x = 7.6. The normal is then (-0.8, 0.6, 0).
  const float x = 8 - std::sqrt(0.25f - 0.09f);
  EXPECT_NEAR(hit.distance, x, 1e-5);
  EXPECT_NEAR(hit.normal.x, (x - 8) / 0.5f, 1e-5);
  EXPECT_NEAR(hit.normal.y, 0.3f / 0.5f, 1e-5);
  EXPECT_NEAR(glm::length(hit.normal), 1, 1e-5);
}

TEST_F(PhysicsRaycastTest, CastsSeeTransformsMovedSinceTheLastStep) {
  // Lets the physics world take in the wall at x = 4 first. The casts below must then follow
  // changes made after the last step, with no further frame.
  Frames(2);
  wall.transform().SetPosition(Vector3(3, 0, 0));
  EXPECT_FLOAT_EQ(Physics::RaycastAll(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), 100,
                                      LayerMask::GetMask("Default"))[0]
                      .distance,
                  2.5f);
  // Three times the width means a half width of 1.5, so the near face moves from 2.5 to 1.5.
  wall.transform().SetLocalScale(Vector3(3, 1, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), hit, 100,
                               LayerMask::GetMask("Default")));
  EXPECT_FLOAT_EQ(hit.distance, 1.5f);
}

TEST_F(PhysicsRaycastTest, ARayStartingInsideMissesThatCollider) {
  RaycastHit hit;
  // The ray starts at the centre of the wall, which therefore does not count, and the next box
  // along is the first hit.
  ASSERT_TRUE(
      Physics::Raycast(Ray(Vector3(4, 0, 0), Vector3(1, 0, 0)), hit, 100, Physics::AllLayers));
  EXPECT_EQ(hit.collider->name(), "Hidden");
  // A negative length finds nothing, although the trigger and the wall lie on this ray.
  EXPECT_FALSE(Physics::Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), -1.0f));
}

TEST_F(PhysicsRaycastTest, HitsOnABodyNameItsRigidbodyAndTransform) {
  GameObject& body = GameObject::Create("Body");
  body.transform().SetPosition(Vector3(0, 5, 0));
  GameObject& arm = GameObject::Create("Arm", body.transform());
  arm.transform().SetLocalPosition(Vector3(0, 0, 2));
  // The collider sits on the child and the Rigidbody on the parent. A hit names the child's
  // collider, but the parent's body and transform.
  arm.AddComponent<engine::BoxCollider>();
  auto& rigidbody = body.AddComponent<engine::Rigidbody>();
  rigidbody.SetIsKinematic(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 5, -5), Vector3(0, 0, 1)), hit));
  EXPECT_EQ(hit.collider->name(), "Arm");
  EXPECT_EQ(hit.rigidbody.get(), &rigidbody);
  EXPECT_EQ(hit.transform.get(), &body.transform());
  // The arm's centre is at z = 2 and its near face at 1.5; from a start at -5 that makes 6.5.
  EXPECT_FLOAT_EQ(hit.distance, 6.5f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-6);
  // Destroying the parent takes the child with it. The hit kept from before then tests as empty
  // instead of pointing at a dead collider.
  engine::Object::DestroyImmediate(&body);
  EXPECT_FALSE(hit.collider);
  EXPECT_FALSE(Physics::Raycast(Ray(Vector3(0, 5, -5), Vector3(0, 0, 1)), hit));
}

TEST_F(PhysicsRaycastTest, MasksApplyToEachColliderOfABody) {
  GameObject& body = GameObject::Create("Body");
  body.transform().SetPosition(Vector3(0, 10, 0));
  GameObject& near = GameObject::Create("Near", body.transform());
  GameObject& far = GameObject::Create("Far", body.transform());
  near.transform().SetLocalPosition(Vector3(2, 0, 0));
  far.transform().SetLocalPosition(Vector3(4, 0, 0));
  near.AddComponent<engine::BoxCollider>();
  far.AddComponent<engine::BoxCollider>();
  // Only this child changes layer; the body and the other child stay on Default. Filtering has to
  // go by each collider's own object, not by the body they share.
  near.SetLayer(8);
  body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  const Ray ray(Vector3(0, 10, 0), Vector3(1, 0, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, 100, LayerMask::GetMask("Plates")));
  EXPECT_EQ(hit.collider->name(), "Near");
  // The near box lies in the way but is masked out, so the ray must carry on to the second
  // collider of the same body, at 4 - 0.5.
  ASSERT_TRUE(Physics::Raycast(ray, hit, 100, LayerMask::GetMask("Default")));
  EXPECT_EQ(hit.collider->name(), "Far");
  EXPECT_FLOAT_EQ(hit.distance, 3.5f);
  // This overload takes origin and direction separately. The direction has length 2, so it need
  // not be normalized to find the same collider.
  RaycastHit viaOrigin;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(2, 0, 0), viaOrigin, 100,
                               LayerMask::GetMask("Default")));
  EXPECT_EQ(viaOrigin.collider.get(), hit.collider.get());
}

TEST_F(PhysicsRaycastTest, CapsuleDimensionsFollowRadiusHeightDirectionAndScale) {
  GameObject& pole = GameObject::Create("Pole");
  pole.transform().SetPosition(Vector3(0, 20, 0));
  auto& capsule = pole.AddComponent<engine::CapsuleCollider>();
  capsule.SetRadius(0.5f);
  capsule.SetHeight(4);
  const Vector3 top(0, 30, 0), side(-10, 20, 0), front(0, 20, -10);
  // The difference passed as direction is ten units long in each call, yet the distance comes out
  // in world units. A miss gives -1, which no expected value below equals.
  const auto distance = [](const Vector3& from, const Vector3& towards) {
    RaycastHit hit;
    return Physics::Raycast(Ray(from, towards - from), hit) ? hit.distance : -1.0f;
  };
  const Vector3 centre(0, 20, 0);
  EXPECT_NEAR(distance(top, centre), 10 - 2, 1e-4);  // half height along Y
  EXPECT_NEAR(distance(side, centre), 10 - 0.5f, 1e-4);
  // Past the cylinder part the cap is round: a ray 1.8 up meets the cap's sphere.
  EXPECT_NEAR(distance(Vector3(-10, 21.8f, 0), Vector3(0, 21.8f, 0)), 10 - std::sqrt(0.25f - 0.09f),
              1e-4);
  // Axis 2 is Z, so the half height of 2 now shows from the front and the radius from above.
  capsule.SetDirection(2);
  EXPECT_NEAR(distance(top, centre), 10 - 0.5f, 1e-4);
  EXPECT_NEAR(distance(front, centre), 10 - 2, 1e-4);
  pole.transform().SetLocalScale(Vector3(2, 1, 3));  // radius x2, height x3
  // Height scales along the capsule's own axis: 4 x 3 = 12, half of which is 6. The radius takes
  // the larger scale of the other two axes, 0.5 x 2 = 1, even for a ray coming down Y, where the
  // scale is 1.
  EXPECT_NEAR(distance(top, centre), 10 - 1, 1e-4);
  EXPECT_NEAR(distance(front, centre), 10 - 6, 1e-4);
  capsule.SetHeight(0.5f);  // shorter than its diameter: a sphere
  // The scaled height of 0.5 x 3 = 1.5 is less than the diameter of 2, so the radius of 1 decides
  // the length as well.
  EXPECT_NEAR(distance(front, centre), 10 - 1, 1e-4);
  const engine::Bounds bounds = capsule.bounds();
  EXPECT_NEAR(bounds.extents.x, 1, 1e-5);
  EXPECT_NEAR(bounds.extents.z, 1, 1e-5);
  engine::LogCapture capture;
  // An axis outside 0 to 2 is logged and the earlier direction stays.
  capsule.SetDirection(3);
  EXPECT_EQ(capsule.direction(), 2);
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{
                                 "CapsuleCollider: direction 3 is not an axis; use 0 (X), 1 (Y) "
                                 "or 2 (Z)"}));
}

TEST_F(PhysicsRaycastTest, BoundsAndCentreFollowTheTransform) {
  auto* box = wall.GetComponent<engine::BoxCollider>();
  box->SetCenter(Vector3(0, 1, 0));
  box->SetSize(Vector3(2, 1, 1));
  wall.transform().SetLocalScale(Vector3(1, 2, 1));
  // Centre and size are in local units. The Y scale of 2 lifts the local centre from 1 to 2 and
  // makes the height 2, so the extents are half of (2, 2, 1).
  const engine::Bounds bounds = box->bounds();
  EXPECT_EQ(bounds.center, Vector3(4, 2, 0));
  EXPECT_EQ(bounds.extents, Vector3(1, 1, 0.5f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vector3(4, 10, 0), Vector3(0, -1, 0)), hit));
  // The top face is at 2 + 1 = 3, seven units below the start of the ray.
  EXPECT_FLOAT_EQ(hit.distance, 7);
  EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
}

TEST(PhysicsLayerMaskTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  // An unknown name adds no bit: Default is bit 0 and UI is bit 5, which together make 33.
  EXPECT_EQ(LayerMask::GetMask("Default", "UI", "Nope"), 1 | 32);
  ASSERT_TRUE(LayerMask::SetLayerName(31, "Top"));
  // Bit 31 is the sign bit of an int, so the shift is done unsigned and the mask comes out
  // negative.
  EXPECT_EQ(LayerMask::GetMask("Top"), int(1u << 31));
  EXPECT_EQ(LayerMask::LayerToName(31), "Top");
  LayerMask::SetLayerName(31, "");
  EXPECT_EQ(LayerMask::NameToLayer("Top"), -1);
  engine::LogCapture capture;
  // Both calls are refused with a message, and the built-in name stays as it was.
  EXPECT_FALSE(LayerMask::SetLayerName(4, "Lava"));
  EXPECT_FALSE(LayerMask::SetLayerName(40, "Far"));
  EXPECT_EQ(capture.Texts(),
            (std::vector<std::string>{
                "LayerMask: layer 4 is a built-in layer; name a user layer (3, 6..31) instead",
                "LayerMask: layer 40 is out of range 0..31"}));
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  const LayerMask mask = LayerMask::GetMask("Water");
  EXPECT_EQ(mask.value, 16);
  EXPECT_EQ(int(mask) & 16, 16);
}

}  // namespace
}  // namespace sc::test
