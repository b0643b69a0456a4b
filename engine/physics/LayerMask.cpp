/*
 * Keeps one table of layer names for the whole process and builds masks by looking names up in it.
 * SetLayerName changes affect later lookups only; masks already built keep their bits.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

bool IsBuiltIn(int layer) {
  return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
  // Built on the first call, so a lookup made during static initialisation already finds the
  // built-in names.
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> table;
    table[0] = "Default";
    table[1] = "TransparentFX";
    table[2] = "Ignore Raycast";
    table[4] = "Water";
    table[5] = "UI";
    return table;
  }();
  return names;
}

}  // namespace

void LayerMask::Fields(FieldVisitor& f) {
  f("value", value);
}

int LayerMask::MaskOf(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    // The shift is unsigned so that layer 31 fits. "Default" and "UI" give 1 | 32 = 33.
    if (layer >= 0)
      mask |= int(1u << layer);
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match one of them.
  if (name.empty())
    return -1;
  const auto& names = Names();
  // Names are not kept unique; when two layers share one, the lower number wins.
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (names[size_t(layer)] == name)
      return layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount)
    return {};
  return Names()[size_t(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Debug::LogError("LayerMask: layer " + std::to_string(layer) + " is out of range 0..31");
    return false;
  }
  if (IsBuiltIn(layer)) {
    Debug::LogError("LayerMask: layer " + std::to_string(layer) +
                    " is a built-in layer; name a user layer (3, 6..31) instead");
    return false;
  }
  Names()[size_t(layer)] = std::move(name);
  return true;
}

}  // namespace engine
