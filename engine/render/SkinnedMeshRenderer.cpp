/*
 * Ties a renderer to a mesh, bones and blend-shape weights. The mesh is looked up by name at the
 * first request after the name changed. Both weight accessors go through CheckIndex, which fetches
 * the mesh and grows the weights to fit it.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/render/MeshLibrary.h"

SC_REGISTER_COMPONENT(engine::SkinnedMeshRenderer);

namespace engine {

void SkinnedMeshRenderer::Fields(FieldVisitor& f) {
  Renderer::Fields(f);
  f("_mesh", _meshName);
  f("_blendShapeWeights", _weights);
  f("_bones", _bones);
  f("_rootBone", _rootBone);
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::sharedMesh() {
  if (_meshName != _resolvedFrom) {
    _mesh = _meshName.empty() ? nullptr : MeshLibrary::Get(_meshName);
    // Recorded whatever the lookup gave, so a name is not looked up again until it changes.
    _resolvedFrom = _meshName;
  }
  return _mesh;
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  _mesh = std::move(mesh);
  _meshName = _mesh ? _mesh->name() : "";
  // Marks the name as resolved, so sharedMesh returns this very mesh without a library lookup.
  _resolvedFrom = _meshName;
}

bool SkinnedMeshRenderer::CheckIndex(int index) {
  const std::shared_ptr<Mesh> mesh = sharedMesh();
  const int count = mesh ? mesh->blendShapeCount() : 0;
  if (index >= 0 && index < count) {
    // Fewer weights than shapes may be stored: two weights on a mesh of four shapes become four,
    // the last two 0.
    if (_weights.size() < size_t(count))
      _weights.resize(size_t(count), 0.0f);
    return true;
  }
  Debug::LogError(
      fmt::format("SkinnedMeshRenderer '{}': blend shape index {} out of range (mesh '{}' has {})",
                  name(), index, mesh ? mesh->name() : std::string("none"), count));
  return false;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) {
  return CheckIndex(index) ? _weights[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (CheckIndex(index))
    _weights[size_t(index)] = weight;
}

}  // namespace engine
