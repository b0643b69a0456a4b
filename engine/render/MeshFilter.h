#pragma once
// MeshFilter: the mesh a MeshRenderer on the same object draws.
//
// Rules:
// - Authored as "_mesh": a MeshLibrary name ("Cube", an authored mesh...), resolved on first
//   use; "" or a name that does not resolve gives no mesh (the latter logged).
// - mesh() and sharedMesh() are the same shared object (meshes are not instanced).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  void Fields(FieldVisitor& f) override;

  std::shared_ptr<Mesh> sharedMesh();
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  std::shared_ptr<Mesh> mesh() { return sharedMesh(); }
  void SetMesh(std::shared_ptr<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

 private:
  std::string _meshName;
  std::string _resolvedFrom;
  std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
