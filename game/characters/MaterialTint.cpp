/*
 * Swaps shared materials for tinted copies in Awake, so renderers outside the list keep the
 * untouched originals.
 */
#include "game/characters/MaterialTint.h"

#include <map>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

SC_REGISTER_COMPONENT(game::MaterialTint);

namespace game {

void MaterialTint::Fields(engine::FieldVisitor& f) {
  f("_renderers", _renderers);
  f("_color", _color);
  f("_property", _property);
}

void MaterialTint::Awake() {
  if (!_color)
    return;
  // Keyed by the original's address, so slots that shared a material go on sharing: three slots
  // with one material get one copy, not three.
  std::map<const engine::Material*, std::shared_ptr<engine::Material>> copies;
  for (const auto& renderer : _renderers) {
    if (!renderer)
      continue;
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
    for (auto& material : materials) {
      if (!material)
        continue;
      auto& copy = copies[material.get()];
      if (!copy) {
        copy = std::make_shared<engine::Material>(*material);
        copy->SetName(material->name() + " (Instance)");
        copy->SetColor(_property, *_color);
      }
      // This edits only the local list through the loop's reference; SetSharedMaterials below
      // hands the result to the renderer.
      material = copy;
    }
    renderer->SetSharedMaterials(std::move(materials));
  }
}

}  // namespace game
