/*
 * Converts primitive kinds to and from names, and keeps a mesh's ordered list of unique blend
 * shape names. The constructor and AddBlendShape share one path, so the uniqueness rule holds
 * however a shape arrives. Lookups scan the list in order.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <array>

#include "engine/log/Debug.h"

namespace engine {

namespace {
// Indexed by the enum's value, so the order must match PrimitiveType.
constexpr std::array<std::string_view, 6> kPrimitiveNames = {"Sphere", "Capsule", "Cylinder",
                                                             "Cube",   "Plane",   "Quad"};
}  // namespace

std::string_view PrimitiveName(PrimitiveType type) {
  // A negative value wraps to a huge size_t, so the one bound check covers both ends.
  const auto index = size_t(type);
  return index < kPrimitiveNames.size() ? kPrimitiveNames[index] : std::string_view();
}

std::optional<PrimitiveType> PrimitiveFromName(std::string_view name) {
  for (size_t i = 0; i < kPrimitiveNames.size(); ++i)
    if (kPrimitiveNames[i] == name)
      return PrimitiveType(i);
  return std::nullopt;
}

Mesh::Mesh(std::string name, std::optional<PrimitiveType> shape,
           std::vector<std::string> blendShapes)
    : _name(std::move(name)), _shape(shape) {
  // Duplicates are logged and dropped: A, B, A leaves two shapes, with B at index 1.
  for (std::string& blendShape : blendShapes)
    AddBlendShape(std::move(blendShape));
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < _blendShapes.size(); ++i)
    if (_blendShapes[i] == name)
      return int(i);
  return -1;
}

const std::string& Mesh::GetBlendShapeName(int index) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  if (index < 0 || index >= blendShapeCount()) {
    Debug::LogError(fmt::format("Mesh '{}': blend shape index {} out of range (it has {})", _name,
                                index, blendShapeCount()));
    return none;
  }
  return _blendShapes[size_t(index)];
}

int Mesh::AddBlendShape(std::string name) {
  if (const int existing = GetBlendShapeIndex(name); existing >= 0) {
    Debug::LogError(fmt::format("Mesh '{}': blend shape '{}' already exists", _name, name));
    return existing;
  }
  _blendShapes.push_back(std::move(name));
  return blendShapeCount() - 1;
}

}  // namespace engine
