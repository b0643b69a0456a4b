#pragma once
// LayerMask: a set of layers as bits (bit n = layer n), plus the project's layer-name table.
//
// Rules:
// - Built-in layers: "Default" = 0, "TransparentFX" = 1, "Ignore Raycast" = 2, "Water" = 4,
//   "UI" = 5. The other layers (3, 6..31) are user layers, named with SetLayerName; the table is
//   process-wide, as a project setting.
// - NameToLayer returns -1 for an unknown name; LayerToName returns "" for an unnamed layer.
// - GetMask ORs the bits of the named layers and skips unknown names.
// - Authored as a record: {"value": bits}.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class FieldVisitor;

struct LayerMask {
  static constexpr int kLayerCount = 32;

  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}    // NOLINT: converts as Unity's does
  constexpr operator int() const { return value; }  // NOLINT

  void Fields(FieldVisitor& f);

  template <class... Names>
  static int GetMask(Names... names) {
    return MaskOf({std::string_view(names)...});
  }
  static int MaskOf(std::initializer_list<std::string_view> names);
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Names a user layer ("" clears it); built-in layers and layers out of 0..31 are refused.
  static bool SetLayerName(int layer, std::string name);
};

}  // namespace engine
