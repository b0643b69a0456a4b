#pragma once
// CreatePrimitive: Unity's GameObject.CreatePrimitive for the render side: a new root object
// named after the kind ("Cube", ...) with a MeshFilter holding the built-in mesh and a
// MeshRenderer drawing it with the library's "Default-Material". Colliders are added by the
// physics layer, which knows the shapes.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace engine {

GameObject& CreatePrimitive(PrimitiveType type);

}  // namespace engine
