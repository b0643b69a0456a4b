#pragma once
// MeshGeometryCache: the local-space geometry of a mesh draw: its primitive, deformed by its
// blend-shape weights. Undeformed primitives are built once; deformed ones are kept by mesh and
// weights (to a tenth of a percent), the least recently used dropped past a bound, so a slider
// being dragged does not grow it without end.
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw/DrawList.h"
#include "engine/draw/MeshDeformation.h"
#include "engine/math/Math.h"

namespace engine::gpu {

struct LocalMesh {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<uint32_t> indices;
};

class MeshGeometryCache {
 public:
  static constexpr size_t kDeformedBound = 256;

  const LocalMesh& Get(const MeshDraw& draw);
  size_t deformedCount() const { return _deformed.size(); }

 private:
  using Order = std::list<std::string>;
  struct Entry {
    LocalMesh mesh;
    Order::iterator age;
  };
  static std::string KeyOf(const MeshDraw& draw);
  static LocalMesh From(PrimitiveGeometry geometry);
  const LocalMesh& Primitive(PrimitiveType type);
  const MeshDeformation* DeformationOf(const std::string& mesh);

  std::unordered_map<std::string, std::optional<MeshDeformation>> _deformations;

  std::unordered_map<int, LocalMesh> _primitives;
  std::unordered_map<std::string, Entry> _deformed;
  Order _ages;  // most recent first
};

}  // namespace engine::gpu
