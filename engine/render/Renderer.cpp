/*
 * Keeps a renderer's materials as a list of names for storage and a list of slots for use. A field
 * visitor may rewrite the names; the mismatch with _resolvedFrom then tells Resolve to rebuild the
 * slots at the next access. The material getters resolve first, and the setters update names and
 * slots together so that no rebuild undoes them.
 */
#include "engine/render/Renderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/MaterialLibrary.h"

namespace engine {

void Renderer::Fields(FieldVisitor& f) {
  // Names are refreshed from the slots first, so copying a renderer carries runtime materials.
  if (_materialNames == _resolvedFrom) {
    _materialNames.clear();
    for (const Slot& slot : _slots)
      _materialNames.push_back(MaterialLibrary::Token(slot.material));
    // Recorded before the visit, so names the visitor changes differ from it and cause a rebuild.
    _resolvedFrom = _materialNames;
  }
  f("_materials", _materialNames);
}

void Renderer::Resolve() {
  if (_materialNames == _resolvedFrom)
    return;
  _slots.clear();
  for (const std::string& name : _materialNames)
    _slots.push_back({MaterialLibrary::Resolve(name), false});
  _resolvedFrom = _materialNames;
}

// A slot that is empty or already holds a copy is left alone, so repeated calls return the same
// copy. _materialNames is not touched, so Resolve sees no change and keeps the copy.
void Renderer::Instance(Slot& slot) {
  if (slot.instanced || !slot.material)
    return;
  auto copy = std::make_shared<Material>(*slot.material);
  copy->SetName(slot.material->name() + " (Instance)");
  slot = {std::move(copy), true};
}

std::shared_ptr<Material> Renderer::sharedMaterial() {
  Resolve();
  return _slots.empty() ? nullptr : _slots.front().material;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  // Pending names must fill the other slots first, because only slot 0 is replaced here.
  Resolve();
  if (_slots.empty())
    _slots.emplace_back();
  _slots.front() = {std::move(material), false};
  _materialNames.resize(_slots.size());
  _materialNames.front() = MaterialLibrary::Token(_slots.front().material);
  _resolvedFrom = _materialNames;
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() {
  Resolve();
  std::vector<std::shared_ptr<Material>> result;
  for (const Slot& slot : _slots)
    result.push_back(slot.material);
  return result;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _slots.clear();
  _materialNames.clear();
  for (auto& material : materials) {
    // The token is taken before the move below empties the pointer.
    _materialNames.push_back(MaterialLibrary::Token(material));
    _slots.push_back({std::move(material), false});
  }
  _resolvedFrom = _materialNames;
}

std::shared_ptr<Material> Renderer::material() {
  Resolve();
  if (_slots.empty())
    return nullptr;
  Instance(_slots.front());
  return _slots.front().material;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  Resolve();
  std::vector<std::shared_ptr<Material>> result;
  for (Slot& slot : _slots) {
    Instance(slot);
    result.push_back(slot.material);
  }
  return result;
}

bool Renderer::isInstanced(int index) const {
  return index >= 0 && size_t(index) < _slots.size() && _slots[size_t(index)].instanced;
}

}  // namespace engine
