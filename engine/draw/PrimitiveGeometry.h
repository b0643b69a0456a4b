#pragma once
// PrimitiveGeometry: the built-in primitives as indexed triangles with normals and UVs, in
// Unity's dimensions: Cube 1 x 1 x 1, Sphere of diameter 1, Capsule and Cylinder 2 high and 1
// across along Y, Plane 10 x 10 in XZ facing +Y, Quad 1 x 1 in XY facing -Z. All are centred on
// the origin.
//
// Winding: front faces are counter-clockwise on screen under Camera's matrices (OpenGL's
// default, so a backend culls GL_BACK with GL_CCW front). World coordinates are Unity's
// (left-handed: x right, y up, z forward) and the view matrix flips z, so for a front triangle
// (a, b, c) glm::cross(b - a, c - a) points into the shape, against its normal.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

struct PrimitiveGeometry {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;   // unit length, outward
  std::vector<Vector2> uvs;       // in [0, 1]
  std::vector<uint32_t> indices;  // three per triangle

  static PrimitiveGeometry Make(PrimitiveType type);
  // Whether the shape encloses a volume (everything but Plane and Quad).
  static bool IsClosed(PrimitiveType type);
};

}  // namespace engine
