#pragma once
// MaterialLibrary: the process's named materials, as authored assets are in Unity: templates
// fill it (RenderAssets) and fields name its entries; a name resolves to the shared object.
//
// Rules:
// - Register keeps one material per name; registering a name again replaces the entry (a
//   renderer that already resolved the old one keeps it). Clear empties the library (tests).
// - Find returns null quietly; Get logs "MaterialLibrary: no material named 'X'" when missing.
//   "Default-Material" (Standard, white) is always there, made on first use.
// - Tokens: Token(material) is the material's library name when the library holds that very
//   object under it, otherwise "#<uid>", which Resolve finds while the material lives. Fields
//   that hold materials store tokens, so Instantiate carries runtime materials over too.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"

namespace engine {

class MaterialLibrary {
 public:
  static constexpr std::string_view DefaultMaterialName = "Default-Material";

  static void Register(std::shared_ptr<Material> material);
  static std::shared_ptr<Material> Find(std::string_view name);
  static std::shared_ptr<Material> Get(std::string_view name);
  static bool Contains(std::string_view name);
  static std::vector<std::string> Names();  // sorted
  static void Clear();
  static std::shared_ptr<Material> Default();

  static std::string Token(const std::shared_ptr<Material>& material);
  // A token or library name: the material, or null ("" gives null quietly, a missing name logs).
  static std::shared_ptr<Material> Resolve(std::string_view token);
};

}  // namespace engine
