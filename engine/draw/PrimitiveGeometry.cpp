#include "engine/draw/PrimitiveGeometry.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

namespace {

constexpr int kSegments = 32;   // around the Y axis
constexpr int kLatitudes = 16;  // pole to pole on a sphere
constexpr int kSideRows = 8;    // along a straight side: blend shapes bend it (MeshDeformation)

// One circle of a surface of revolution about Y: its radius and height, the outward normal in
// the (radial, y) plane, and the V coordinate (planar: a cap mapped from above).
struct LatheRing {
  float radius, y, normalRadial, normalY, v;
};

uint32_t AddVertex(PrimitiveGeometry& g, Vector3 position, Vector3 normal, Vector2 uv) {
  g.positions.push_back(position);
  g.normals.push_back(glm::normalize(normal));
  g.uvs.push_back(uv);
  return uint32_t(g.positions.size() - 1);
}

// Adds triangle a b c wound so its front faces outward (see the header), dropping slivers where
// a ring closes to a point.
void AddTriangle(PrimitiveGeometry& g, uint32_t a, uint32_t b, uint32_t c) {
  const Vector3 cross =
      glm::cross(g.positions[b] - g.positions[a], g.positions[c] - g.positions[a]);
  if (glm::dot(cross, cross) < 1e-14f)
    return;
  const Vector3 normal = g.normals[a] + g.normals[b] + g.normals[c];
  if (glm::dot(cross, normal) > 0)
    std::swap(b, c);
  g.indices.insert(g.indices.end(), {a, b, c});
}

void AddQuad(PrimitiveGeometry& g, uint32_t v00, uint32_t v01, uint32_t v11, uint32_t v10) {
  AddTriangle(g, v00, v01, v11);
  AddTriangle(g, v00, v11, v10);
}

void AddLathe(PrimitiveGeometry& g, const std::vector<LatheRing>& rings, bool planarUv) {
  const auto first = uint32_t(g.positions.size());
  for (const LatheRing& ring : rings) {
    for (int j = 0; j <= kSegments; ++j) {
      const float angle = 2 * Mathf::PI * float(j % kSegments) / float(kSegments);
      const float c = std::cos(angle), s = std::sin(angle);
      const Vector3 position(ring.radius * c, ring.y, ring.radius * s);
      const Vector2 uv = planarUv ? Vector2(0.5f + position.x, 0.5f + position.z)
                                  : Vector2(float(j) / float(kSegments), ring.v);
      AddVertex(g, position, Vector3(ring.normalRadial * c, ring.normalY, ring.normalRadial * s),
                uv);
    }
  }
  const uint32_t stride = kSegments + 1;
  for (uint32_t i = 0; i + 1 < rings.size(); ++i)
    for (uint32_t j = 0; j < uint32_t(kSegments); ++j) {
      const uint32_t v00 = first + i * stride + j, v10 = v00 + stride;
      AddQuad(g, v00, v00 + 1, v10 + 1, v10);
    }
}

// A flat grid of segments x segments cells spanning `size` along u and v around `center`.
void AddGrid(PrimitiveGeometry& g, Vector3 center, Vector3 u, Vector3 v, Vector3 normal, float size,
             int segments) {
  const auto first = uint32_t(g.positions.size());
  for (int i = 0; i <= segments; ++i)
    for (int j = 0; j <= segments; ++j) {
      const Vector2 uv(float(j) / float(segments), float(i) / float(segments));
      AddVertex(g, center + (u * (uv.x - 0.5f) + v * (uv.y - 0.5f)) * size, normal, uv);
    }
  const auto stride = uint32_t(segments + 1);
  for (uint32_t i = 0; i < uint32_t(segments); ++i)
    for (uint32_t j = 0; j < uint32_t(segments); ++j) {
      const uint32_t v00 = first + i * stride + j;
      AddQuad(g, v00, v00 + 1, v00 + stride + 1, v00 + stride);
    }
}

// A point of a sphere of radius 0.5 about (0, centerY, 0) at polar angle `theta` from +Y;
// the poles are put exactly on the axis.
LatheRing SphereRing(float theta, float centerY, bool pole) {
  const float s = pole ? 0.0f : std::sin(theta), c = std::cos(theta);
  return {0.5f * s, centerY + 0.5f * c, s, c, 0};
}

PrimitiveGeometry Sphere() {
  std::vector<LatheRing> rings;
  for (int i = 0; i <= kLatitudes; ++i) {
    LatheRing ring =
        SphereRing(Mathf::PI * float(i) / float(kLatitudes), 0, i == 0 || i == kLatitudes);
    ring.v = 1 - float(i) / float(kLatitudes);
    rings.push_back(ring);
  }
  PrimitiveGeometry g;
  AddLathe(g, rings, false);
  return g;
}

PrimitiveGeometry Capsule() {
  const int half = kLatitudes / 2;
  std::vector<LatheRing> rings;
  for (int i = 0; i <= half; ++i)
    rings.push_back(SphereRing(Mathf::PI * 0.5f * float(i) / float(half), 0.5f, i == 0));
  rings.back() = {0.5f, 0.5f, 1, 0, 0};  // the equator, exactly where the side begins
  for (int i = 1; i < kSideRows; ++i)
    rings.push_back({0.5f, 0.5f - float(i) / float(kSideRows), 1, 0, 0});
  rings.push_back({0.5f, -0.5f, 1, 0, 0});
  for (int i = 1; i <= half; ++i)
    rings.push_back(SphereRing(Mathf::PI * 0.5f * (1 + float(i) / float(half)), -0.5f, i == half));
  for (LatheRing& ring : rings)
    ring.v = (ring.y + 1) * 0.5f;
  PrimitiveGeometry g;
  AddLathe(g, rings, false);
  return g;
}

PrimitiveGeometry Cylinder() {
  PrimitiveGeometry g;
  AddLathe(g, {{0, 1, 0, 1, 0}, {0.5f, 1, 0, 1, 0}}, true);
  std::vector<LatheRing> side;
  for (int i = 0; i <= kSideRows; ++i) {
    const float v = 1 - float(i) / float(kSideRows);
    side.push_back({0.5f, 2 * v - 1, 1, 0, v});
  }
  AddLathe(g, side, false);
  AddLathe(g, {{0.5f, -1, 0, -1, 0}, {0, -1, 0, -1, 0}}, true);
  return g;
}

PrimitiveGeometry Cube() {
  struct Face {
    Vector3 normal, u, v;
  };
  // u and v run right and up as the face is seen from outside.
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  PrimitiveGeometry g;
  for (const Face& face : faces)
    AddGrid(g, face.normal * 0.5f, face.u, face.v, face.normal, 1, 1);
  return g;
}

}  // namespace

PrimitiveGeometry PrimitiveGeometry::Make(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere:
      return Sphere();
    case PrimitiveType::Capsule:
      return Capsule();
    case PrimitiveType::Cylinder:
      return Cylinder();
    case PrimitiveType::Cube:
      return Cube();
    case PrimitiveType::Plane: {
      PrimitiveGeometry g;
      AddGrid(g, Vector3(0), {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10, 10);
      return g;
    }
    case PrimitiveType::Quad: {
      PrimitiveGeometry g;
      AddGrid(g, Vector3(0), {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1, 1);
      return g;
    }
  }
  return Cube();
}

bool PrimitiveGeometry::IsClosed(PrimitiveType type) {
  return type != PrimitiveType::Plane && type != PrimitiveType::Quad;
}

}  // namespace engine
