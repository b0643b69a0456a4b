/*
 * Serves meshes by name from two sources: a fixed set of primitives built once, and a map of
 * authored meshes. Find tries the primitives first, and Register refuses their names, so the two
 * never compete. Clear touches the map alone.
 */
#include "engine/render/MeshLibrary.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <string>

#include "engine/log/Debug.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& authored() {
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes;
  return meshes;
}

}  // namespace

std::shared_ptr<Mesh> MeshLibrary::Primitive(PrimitiveType type) {
  // Built on the first call and then shared, so each request for a kind returns the same object.
  // The loop index serves as both enum value and array slot, so type must be one of the six
  // enumerators.
  static const std::array<std::shared_ptr<Mesh>, 6> primitives = [] {
    std::array<std::shared_ptr<Mesh>, 6> made;
    for (size_t i = 0; i < made.size(); ++i)
      made[i] =
          std::make_shared<Mesh>(std::string(PrimitiveName(PrimitiveType(i))), PrimitiveType(i));
    return made;
  }();
  return primitives[size_t(type)];
}

bool MeshLibrary::Register(std::shared_ptr<Mesh> mesh) {
  if (!mesh) {
    Debug::LogError("MeshLibrary: cannot register a null mesh");
    return false;
  }
  // An entry under such a name could never be reached, since Find returns the primitive first.
  if (PrimitiveFromName(mesh->name())) {
    Debug::LogError(fmt::format(
        "MeshLibrary: '{}' is a built-in primitive; give the mesh another name", mesh->name()));
    return false;
  }
  std::string name = mesh->name();
  authored()[std::move(name)] = std::move(mesh);
  return true;
}

std::shared_ptr<Mesh> MeshLibrary::Find(std::string_view name) {
  if (auto primitive = PrimitiveFromName(name))
    return Primitive(*primitive);
  auto& meshes = authored();
  auto found = meshes.find(name);
  return found != meshes.end() ? found->second : nullptr;
}

std::shared_ptr<Mesh> MeshLibrary::Get(std::string_view name) {
  std::shared_ptr<Mesh> found = Find(name);
  if (!found)
    Debug::LogError(fmt::format("MeshLibrary: no mesh named '{}'", name));
  return found;
}

void MeshLibrary::Clear() {
  authored().clear();
}

}  // namespace engine
