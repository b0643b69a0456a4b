/*
 * Maps names and text tokens to shared materials through two process-wide indexes. The named map
 * owns its entries, while the uid map holds weak references and so keeps no material alive. Token
 * picks whichever index can lead back to the same object, and Resolve reads the result: a leading
 * '#' goes to the uid map, other text to Get. The default material is made on demand by Find or
 * Default.
 */
#include "engine/render/MaterialLibrary.h"

#include <fmt/format.h>

#include <charconv>
#include <map>
#include <unordered_map>

#include "engine/log/Debug.h"

namespace engine {

namespace {

// The ordered map gives Names its sorted result, and std::less<> lets it be searched by
// string_view without building a string.
struct Library {
  std::map<std::string, std::shared_ptr<Material>, std::less<>> named;
  std::unordered_map<uint64_t, std::weak_ptr<Material>> byUid;  // materials handed out as tokens
};

Library& library() {
  static Library instance;
  return instance;
}

// Sweeps expired entries only when the size is a multiple of 64 above 64, so first at 128; other
// calls skip the scan.
void Remember(const std::shared_ptr<Material>& material) {
  auto& byUid = library().byUid;
  if (byUid.size() > 64 && byUid.size() % 64 == 0)
    std::erase_if(byUid, [](const auto& entry) { return entry.second.expired(); });
  byUid[material->uid()] = material;
}

}  // namespace

void MaterialLibrary::Register(std::shared_ptr<Material> material) {
  if (!material) {
    Debug::LogError("MaterialLibrary: cannot register a null material");
    return;
  }
  std::string name = material->name();
  library().named[std::move(name)] = std::move(material);
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) {
  auto& named = library().named;
  if (auto found = named.find(name); found != named.end())
    return found->second;
  if (name == DefaultMaterialName)
    return Default();
  return nullptr;
}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) {
  std::shared_ptr<Material> found = Find(name);
  if (!found)
    Debug::LogError(fmt::format("MaterialLibrary: no material named '{}'", name));
  return found;
}

// Does not create the default material, so this is false for its name until something has made or
// registered it.
bool MaterialLibrary::Contains(std::string_view name) {
  return library().named.contains(name);
}

std::vector<std::string> MaterialLibrary::Names() {
  std::vector<std::string> names;
  for (const auto& entry : library().named)
    names.push_back(entry.first);
  return names;
}

// The uid map stays, so "#" tokens still resolve for materials owned elsewhere.
void MaterialLibrary::Clear() {
  library().named.clear();
}

std::shared_ptr<Material> MaterialLibrary::Default() {
  auto& named = library().named;
  auto found = named.find(DefaultMaterialName);
  if (found != named.end())
    return found->second;
  auto material = std::make_shared<Material>(std::string(Shader::DefaultName),
                                             std::string(DefaultMaterialName));
  named.emplace(std::string(DefaultMaterialName), material);
  return material;
}

std::string MaterialLibrary::Token(const std::shared_ptr<Material>& material) {
  if (!material)
    return "";
  // Compares objects, not names: a different material sharing a registered name must get a uid
  // token, or Resolve would return the wrong one.
  if (Find(material->name()) == material)
    return material->name();
  Remember(material);
  return "#" + std::to_string(material->uid());
}

std::shared_ptr<Material> MaterialLibrary::Resolve(std::string_view token) {
  if (token.empty())
    return nullptr;
  if (token.front() == '#') {
    uint64_t uid = 0;
    const char* end = token.data() + token.size();
    // The whole remainder must be a number: "#42" looks up uid 42, while "#42x" stops before the
    // end and is logged as missing.
    if (auto [ptr, ec] = std::from_chars(token.data() + 1, end, uid);
        ec == std::errc() && ptr == end) {
      auto& byUid = library().byUid;
      if (auto found = byUid.find(uid); found != byUid.end())
        if (auto material = found->second.lock())
          return material;
    }
    Debug::LogError(fmt::format("MaterialLibrary: material {} no longer exists", token));
    return nullptr;
  }
  return Get(token);
}

}  // namespace engine
