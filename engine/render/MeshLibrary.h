#pragma once
// MeshLibrary: the process's named meshes. The built-in primitives are always there under
// their names ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"); templates add
// authored shapes (RenderAssets).
//
// Rules:
// - Register keeps one mesh per name and replaces an entry of the same name; a primitive's
//   name cannot be taken (logged, refused). Clear drops the authored meshes only.
// - Find returns null quietly; Get logs "MeshLibrary: no mesh named 'X'" when missing.
#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

class MeshLibrary {
 public:
  static bool Register(std::shared_ptr<Mesh> mesh);
  static std::shared_ptr<Mesh> Find(std::string_view name);
  static std::shared_ptr<Mesh> Get(std::string_view name);
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  static void Clear();
};

}  // namespace engine
