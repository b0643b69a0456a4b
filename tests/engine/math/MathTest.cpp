#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = kTolerance) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual) {
  EXPECT_NEAR(std::fabs(glm::dot(expected, actual)), 1.0f, 1e-5f)
      << "expected (" << expected.w << ", " << expected.x << ", " << expected.y << ", "
      << expected.z << ") got (" << actual.w << ", " << actual.x << ", " << actual.y << ", "
      << actual.z << ")";
}

TEST(Mathf, ScalarHelpers) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(Mathf::Clamp(2.0f, 0.0f, 3.0f), 2.0f);
  EXPECT_EQ(Mathf::Clamp(7, 1, 4), 4);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  ExpectNear(Vector3(0, 0, 1), Mathf::MoveTowards(Vector3(0), Vector3(0, 0, 5), 1.0f));
  ExpectNear(Vector3(0, 0, 5), Mathf::MoveTowards(Vector3(0), Vector3(0, 0, 5), 9.0f));
  EXPECT_NEAR(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f, kTolerance);
  EXPECT_NEAR(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f, kTolerance);
  EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, 3.14159265f, 1e-6f);
  EXPECT_NEAR(Mathf::Rad2Deg * Mathf::PI, 180.0f, 1e-4f);
}

TEST(Mathf, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

// Euler applies Z, then X, then Y: check on the basis vectors, whose images are known.
TEST(Quat, EulerUsesUnityAxesAndOrder) {
  struct Case {
    Vector3 euler;
    Vector3 point;
    Vector3 expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward turns to +X
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: forward turns down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right turns up
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // X before Y: down stays down under yaw
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // Z before Y: up stays up under yaw
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // Z then X: right -> up -> forward
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(c.expected, Quat::Euler(c.euler) * c.point);
  }
}

TEST(Quat, ToEulerRoundTrips) {
  const Vector3 cases[] = {
      {0, 0, 0},      {10, 20, 30}, {45, 0, 0},    {0, 270, 0},   {300, 120, 15},
      {80, 190, 350}, {0, 0, 180},  {330, 30, 60}, {5, 355, 359}, {89, 45, 10},
  };
  for (const Vector3& euler : cases) {
    SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
    const Vector3 back = Quat::ToEuler(Quat::Euler(euler));
    ExpectNear(euler, back, 2e-3f);
    ExpectSameRotation(Quat::Euler(euler), Quat::Euler(back));
  }
}

TEST(Quat, ToEulerIsInRangeAndSameRotation) {
  // Pitch beyond 90 and gimbal lock have other representations; the rotation must survive.
  const Vector3 cases[] = {{90, 30, 0}, {270, 10, 40}, {120, 10, 20}, {-30, -40, -50}, {90, 0, 45}};
  for (const Vector3& euler : cases) {
    SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
    const Vector3 back = Quat::ToEuler(Quat::Euler(euler));
    for (float angle : {back.x, back.y, back.z}) {
      EXPECT_GE(angle, 0.0f);
      EXPECT_LT(angle, 360.0f);
    }
    ExpectSameRotation(Quat::Euler(euler), Quat::Euler(back));
  }
}

TEST(Quat, AngleAxisAngleAndSlerp) {
  const Quaternion a = Quat::Identity();
  const Quaternion b = Quat::AngleAxis(90, Vector3(0, 2, 0));  // the axis is normalised
  ExpectSameRotation(Quat::Euler(0, 90, 0), b);
  EXPECT_NEAR(Quat::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(b, -b), 0.0f, 1e-3f);
  ExpectSameRotation(Quat::AngleAxis(45, Vector3(0, 1, 0)), Quat::Slerp(a, b, 0.5f));
  ExpectSameRotation(b, Quat::Slerp(a, b, 3.0f));  // t is clamped
  // Shortest path even when the quaternions have opposite signs.
  ExpectSameRotation(Quat::AngleAxis(45, Vector3(0, 1, 0)), Quat::Slerp(a, -b, 0.5f));
  ExpectSameRotation(a, Quat::AngleAxis(30, Vector3(0)));
}

TEST(Quat, LookRotationPointsForwardAlongDirection) {
  const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}};
  for (const Vector3& direction : directions) {
    const Quaternion q = Quat::LookRotation(direction);
    ExpectNear(glm::normalize(direction), q * Vector3(0, 0, 1));
  }
  // Up stays as close to world up as it can.
  ExpectNear(Vector3(0, 1, 0), Quat::LookRotation(Vector3(1, 0, 0)) * Vector3(0, 1, 0));
}

}  // namespace
}  // namespace engine
