// The built-in primitives: Unity's sizes, outward unit normals, UVs in range, closed shapes
// watertight, and front faces counter-clockwise on screen under a Camera's matrices.
#include "engine/draw/PrimitiveGeometry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::PrimitiveGeometry;
using engine::PrimitiveType;
using engine::Vector3;

struct Shape {
  PrimitiveType type;
  Vector3 size;
};

const Shape kShapes[] = {
    {PrimitiveType::Cube, {1, 1, 1}},    {PrimitiveType::Sphere, {1, 1, 1}},
    {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
    {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
};

std::string Name(PrimitiveType type) {
  return std::string(engine::PrimitiveName(type));
}

TEST(PrimitiveGeometryTest, BoundsAreUnitysSizesAroundTheOrigin) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(Name(shape.type));
    const PrimitiveGeometry g = PrimitiveGeometry::Make(shape.type);
    Vector3 low(1e9f), high(-1e9f);
    for (const Vector3& p : g.positions) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(high[axis] - low[axis], shape.size[axis], 1e-5f) << "axis " << axis;
      EXPECT_NEAR(high[axis] + low[axis], 0, 1e-5f) << "axis " << axis;
    }
  }
}

TEST(PrimitiveGeometryTest, AttributesAreCompleteAndInRange) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(Name(shape.type));
    const PrimitiveGeometry g = PrimitiveGeometry::Make(shape.type);
    ASSERT_EQ(g.normals.size(), g.positions.size());
    ASSERT_EQ(g.uvs.size(), g.positions.size());
    ASSERT_FALSE(g.indices.empty());
    ASSERT_EQ(g.indices.size() % 3, 0u);
    for (uint32_t index : g.indices)
      ASSERT_LT(index, g.positions.size());
    for (size_t i = 0; i < g.positions.size(); ++i) {
      EXPECT_NEAR(glm::length(g.normals[i]), 1, 1e-5f);
      EXPECT_GE(g.uvs[i].x, 0);
      EXPECT_LE(g.uvs[i].x, 1);
      EXPECT_GE(g.uvs[i].y, 0);
      EXPECT_LE(g.uvs[i].y, 1);
    }
  }
}

// Every primitive is convex: an outward normal points away from the centre (flat shapes: to
// their facing side).
TEST(PrimitiveGeometryTest, NormalsPointOutward) {
  const std::map<PrimitiveType, Vector3> facing = {{PrimitiveType::Plane, {0, 1, 0}},
                                                   {PrimitiveType::Quad, {0, 0, -1}}};
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(Name(shape.type));
    const PrimitiveGeometry g = PrimitiveGeometry::Make(shape.type);
    for (size_t i = 0; i < g.positions.size(); ++i) {
      if (auto flat = facing.find(shape.type); flat != facing.end()) {
        EXPECT_NEAR(glm::dot(g.normals[i], flat->second), 1, 1e-6f);
        continue;
      }
      // On a capsule the centre of curvature lies on the axis segment, not at the origin.
      Vector3 centre(0);
      if (shape.type == PrimitiveType::Capsule)
        centre.y = std::fmax(-0.5f, std::fmin(0.5f, g.positions[i].y));
      EXPECT_GT(glm::dot(g.normals[i], g.positions[i] - centre), 0) << "vertex " << i;
    }
  }
}

// Front triangles wind against their normals in glm's right-handed cross product (Unity's
// left-handed world, see the header).
TEST(PrimitiveGeometryTest, TrianglesWindAgainstTheirNormalsInTheCrossProduct) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(Name(shape.type));
    const PrimitiveGeometry g = PrimitiveGeometry::Make(shape.type);
    for (size_t t = 0; t < g.indices.size(); t += 3) {
      const uint32_t a = g.indices[t], b = g.indices[t + 1], c = g.indices[t + 2];
      const Vector3 cross =
          glm::cross(g.positions[b] - g.positions[a], g.positions[c] - g.positions[a]);
      EXPECT_LT(glm::dot(cross, g.normals[a] + g.normals[b] + g.normals[c]), 0) << "tri " << t;
    }
  }
}

// Closed shapes: with seam vertices welded by position, every edge is used once in each
// direction, and the enclosed volume is the shape's.
TEST(PrimitiveGeometryTest, ClosedShapesAreWatertight) {
  const std::map<PrimitiveType, float> volume = {
      {PrimitiveType::Cube, 1.0f},
      {PrimitiveType::Sphere, engine::Mathf::PI / 6},
      {PrimitiveType::Capsule, engine::Mathf::PI * (0.25f + 1.0f / 6)},
      {PrimitiveType::Cylinder, engine::Mathf::PI * 0.5f}};
  for (const Shape& shape : kShapes) {
    EXPECT_EQ(PrimitiveGeometry::IsClosed(shape.type), volume.count(shape.type) == 1);
    if (!PrimitiveGeometry::IsClosed(shape.type))
      continue;
    SCOPED_TRACE(Name(shape.type));
    const PrimitiveGeometry g = PrimitiveGeometry::Make(shape.type);
    using Key = std::tuple<long, long, long>;
    std::map<Key, int> welded;
    auto weld = [&](uint32_t index) {
      const Vector3 p = g.positions[index] * 1e4f;
      const Key key{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
      return welded.emplace(key, int(welded.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    float signedVolume = 0;
    for (size_t t = 0; t < g.indices.size(); t += 3) {
      const int v[3] = {weld(g.indices[t]), weld(g.indices[t + 1]), weld(g.indices[t + 2])};
      for (int e = 0; e < 3; ++e)
        ++edges[{v[e], v[(e + 1) % 3]}];
      const Vector3 a = g.positions[g.indices[t]], b = g.positions[g.indices[t + 1]],
                    c = g.positions[g.indices[t + 2]];
      signedVolume += glm::dot(a, glm::cross(b, c)) / 6;
    }
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
      auto back = edges.find({edge.second, edge.first});
      EXPECT_TRUE(back != edges.end() && back->second == 1)
          << "open edge " << edge.first << "-" << edge.second;
    }
    // Inward-pointing cross products make the volume negative; tessellation loses a little.
    EXPECT_NEAR(-signedVolume / volume.at(shape.type), 1, 0.03f);
  }
}

class PrimitiveOnScreenTest : public sc::test::EngineTest {
 protected:
  void SetUp() override { engine::Screen::Reset(); }
  void TearDown() override { engine::Screen::Reset(); }
};

// A camera looks at each shape from a table of sides: every triangle it sees from the front
// (its normal towards the camera) is counter-clockwise in clip space.
TEST_F(PrimitiveOnScreenTest, FacesTowardsTheCameraAreCounterClockwise) {
  engine::GameObject& object = engine::GameObject::Create("Camera");
  engine::Camera& camera = object.AddComponent<engine::Camera>();
  const Vector3 eyes[] = {{0, 0, -8}, {0, 8, 0.01f}, {6, 3, 4}, {-5, -4, -3}, {0, 0, 8}};
  for (const Shape& shape : kShapes) {
    const PrimitiveGeometry g = PrimitiveGeometry::Make(shape.type);
    for (const Vector3& eye : eyes) {
      SCOPED_TRACE(Name(shape.type) + " from " + std::to_string(eye.x) + "," +
                   std::to_string(eye.y) + "," + std::to_string(eye.z));
      object.transform().SetPosition(eye);
      object.transform().SetRotation(engine::Quat::LookRotation(-eye));
      const engine::Matrix4x4 clip = camera.projectionMatrix() * camera.worldToCameraMatrix();
      int front = 0;
      for (size_t t = 0; t < g.indices.size(); t += 3) {
        engine::Vector2 ndc[3];
        Vector3 normal(0), centre(0);
        for (int k = 0; k < 3; ++k) {
          const uint32_t i = g.indices[t + size_t(k)];
          const engine::Vector4 p = clip * engine::Vector4(g.positions[i], 1);
          ndc[k] = engine::Vector2(p.x, p.y) / p.w;
          normal += g.normals[i];
          centre += g.positions[i] / 3.0f;
        }
        // Clearly facing the camera: edge-on triangles may go either way by a hair.
        if (glm::dot(glm::normalize(normal), glm::normalize(eye - centre)) <= 0.3f)
          continue;
        ++front;
        const engine::Vector2 ab = ndc[1] - ndc[0], ac = ndc[2] - ndc[0];
        EXPECT_GT(ab.x * ac.y - ab.y * ac.x, 0) << "tri " << t;
      }
      if (PrimitiveGeometry::IsClosed(shape.type)) {
        EXPECT_GT(front, 0);
      }
    }
  }
}

}  // namespace
