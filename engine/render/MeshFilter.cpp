/*
 * Caches the mesh behind an authored name, looking it up again only when the name differs from the
 * one last resolved.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/MeshLibrary.h"

SC_REGISTER_COMPONENT(engine::MeshFilter);

namespace engine {

void MeshFilter::Fields(FieldVisitor& f) {
  f("_mesh", _meshName);
}

std::shared_ptr<Mesh> MeshFilter::sharedMesh() {
  if (_meshName != _resolvedFrom) {
    _mesh = _meshName.empty() ? nullptr : MeshLibrary::Get(_meshName);
    // Recorded even when the lookup fails, so a missing name is not searched and logged on each
    // call.
    _resolvedFrom = _meshName;
  }
  return _mesh;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  _mesh = std::move(mesh);
  _meshName = _mesh ? _mesh->name() : "";
  _resolvedFrom = _meshName;
}

}  // namespace engine
