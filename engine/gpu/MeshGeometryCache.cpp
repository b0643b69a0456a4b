#include "engine/gpu/MeshGeometryCache.h"

#include <algorithm>
#include <cmath>

namespace engine::gpu {

LocalMesh MeshGeometryCache::From(PrimitiveGeometry geometry) {
  return {std::move(geometry.positions), std::move(geometry.normals), std::move(geometry.indices)};
}

const LocalMesh& MeshGeometryCache::Primitive(PrimitiveType type) {
  auto found = _primitives.find(int(type));
  if (found == _primitives.end())
    found = _primitives.emplace(int(type), From(PrimitiveGeometry::Make(type))).first;
  return found->second;
}

// Loaded once per mesh name; a mesh without data stays undeformed (its load said why, once).
const MeshDeformation* MeshGeometryCache::DeformationOf(const std::string& mesh) {
  auto found = _deformations.find(mesh);
  if (found == _deformations.end())
    found = _deformations.emplace(mesh, MeshDeformation::Load(mesh)).first;
  return found->second ? &*found->second : nullptr;
}

std::string MeshGeometryCache::KeyOf(const MeshDraw& draw) {
  std::string key = draw.mesh;
  key += '#';
  key += std::to_string(int(draw.primitive));
  for (float weight : draw.blendWeights) {
    key += ',';
    key += std::to_string(std::lround(weight * 10.0f));
  }
  return key;
}

const LocalMesh& MeshGeometryCache::Get(const MeshDraw& draw) {
  const bool deformed =
      !draw.mesh.empty() && std::any_of(draw.blendWeights.begin(), draw.blendWeights.end(),
                                        [](float weight) { return weight != 0.0f; });
  const MeshDeformation* deformation = deformed ? DeformationOf(draw.mesh) : nullptr;
  if (!deformation)
    return Primitive(draw.primitive);
  const std::string key = KeyOf(draw);
  if (auto found = _deformed.find(key); found != _deformed.end()) {
    _ages.splice(_ages.begin(), _ages, found->second.age);
    return found->second.mesh;
  }
  PrimitiveGeometry geometry = PrimitiveGeometry::Make(draw.primitive);
  deformation->Apply(geometry, draw.blendShapes, draw.blendWeights);
  if (_deformed.size() >= kDeformedBound) {
    _deformed.erase(_ages.back());
    _ages.pop_back();
  }
  _ages.push_front(key);
  return _deformed.emplace(key, Entry{From(std::move(geometry)), _ages.begin()}).first->second.mesh;
}

}  // namespace engine::gpu
