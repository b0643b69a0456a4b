/*
 * Builds a renderable object from a primitive kind. Mesh and material are the libraries' shared
 * objects, so changing either through one object affects the others using it.
 */
#include "engine/render/Primitives.h"

#include <string>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

GameObject& CreatePrimitive(PrimitiveType type) {
  GameObject& object = GameObject::Create(std::string(PrimitiveName(type)));
  object.AddComponent<MeshFilter>().SetSharedMesh(MeshLibrary::Primitive(type));
  object.AddComponent<MeshRenderer>().SetSharedMaterial(MaterialLibrary::Default());
  return object;
}

}  // namespace engine
