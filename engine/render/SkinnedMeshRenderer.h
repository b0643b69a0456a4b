#pragma once
// SkinnedMeshRenderer: a renderer whose mesh is bent by a skeleton (bones, rootBone) and
// reshaped by blend-shape weights.
//
// Blend-shape rules (Unity's):
// - Weights are per renderer, one per blend shape of sharedMesh, in percent (0 = none, 100 =
//   the full shape); values outside 0..100 are kept as given (overshoot).
// - An index outside the mesh's shapes is an error: Set logs "SkinnedMeshRenderer 'Body':
//   blend shape index 9999 out of range (mesh 'Athlete' has 4)" and changes nothing, Get logs
//   the same and returns 0.
// - Changing the mesh keeps the weights of the indexes both meshes have; new ones start at 0.
//
// Authored fields: "_mesh" (MeshLibrary name), "_blendShapeWeights", "_bones", "_rootBone",
// plus the renderer's "_materials".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
 public:
  void Fields(FieldVisitor& f) override;

  std::shared_ptr<Mesh> sharedMesh();
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  float GetBlendShapeWeight(int index);
  void SetBlendShapeWeight(int index, float weight);

  const std::vector<Ref<Transform>>& bones() const { return _bones; }
  void SetBones(std::vector<Ref<Transform>> bones) { _bones = std::move(bones); }
  Transform* rootBone() const { return _rootBone.get(); }
  void SetRootBone(Transform* bone) { _rootBone = bone; }

 private:
  bool CheckIndex(int index);

  std::string _meshName;
  std::string _resolvedFrom;
  std::shared_ptr<Mesh> _mesh;
  std::vector<float> _weights;
  std::vector<Ref<Transform>> _bones;
  Ref<Transform> _rootBone;
};

}  // namespace engine
