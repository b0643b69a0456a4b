/*
 * Turns authored definitions into library entries. Fields reads the lists, and each definition's
 * OnAfterDeserialize registers it unless its name is already taken.
 */
#include "engine/render/RenderAssets.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"

SC_REGISTER_COMPONENT(engine::RenderAssets);

namespace engine {

void MaterialDefinition::OnAfterDeserialize() const {
  if (name.empty()) {
    Debug::LogError("RenderAssets: a material needs a name");
    return;
  }
  // Contains, unlike Find, does not create the default material, so a definition may still supply
  // its own under that name.
  if (MaterialLibrary::Contains(name))
    return;
  auto material = std::make_shared<Material>(shader, name);
  for (const ColorValue& color : colors)
    material->SetColor(color.name, color.value);
  for (const FloatValue& value : floats)
    material->SetFloat(value.name, value.value);
  MaterialLibrary::Register(std::move(material));
}

void MeshDefinition::OnAfterDeserialize() const {
  if (name.empty()) {
    Debug::LogError("RenderAssets: a mesh needs a name");
    return;
  }
  // Find also knows the primitives, so a definition named "Cube" is skipped here without a log.
  if (MeshLibrary::Find(name))
    return;
  std::optional<PrimitiveType> primitive = PrimitiveFromName(shape);
  // Only logs: primitive is already empty, so the mesh is still registered, as an authored shape.
  if (!shape.empty() && !primitive)
    Debug::LogError(fmt::format("RenderAssets: mesh '{}': unknown shape '{}'", name, shape));
  MeshLibrary::Register(std::make_shared<Mesh>(name, primitive, blendShapes));
}

void RenderAssets::Fields(FieldVisitor& f) {
  f("_materials", _materials);
  f("_meshes", _meshes);
}

}  // namespace engine
