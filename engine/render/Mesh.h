#pragma once
// Mesh: a named shape the renderer draws: one of the built-in primitives or an authored shape,
// plus the names of its blend shapes (indexes in order of addition). Shared between filters
// and renderers (std::shared_ptr<Mesh>); geometry is the renderer's business.
//
// Rules:
// - GetBlendShapeIndex returns -1 for a name the mesh does not have, as Unity does.
// - GetBlendShapeName of an index out of range logs an error and returns "".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Unity's primitive kinds, with Unity's numbers.
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

std::string_view PrimitiveName(PrimitiveType type);
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh", std::optional<PrimitiveType> shape = std::nullopt,
                std::vector<std::string> blendShapes = {});

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // The primitive the mesh is drawn as; empty for an authored shape.
  std::optional<PrimitiveType> shape() const { return _shape; }

  int blendShapeCount() const { return int(_blendShapes.size()); }
  int GetBlendShapeIndex(std::string_view name) const;
  const std::string& GetBlendShapeName(int index) const;
  // Adds a shape at the end; a name already present is refused (logged) and gives its index.
  int AddBlendShape(std::string name);
  void ClearBlendShapes() { _blendShapes.clear(); }

 private:
  std::string _name;
  std::optional<PrimitiveType> _shape;
  std::vector<std::string> _blendShapes;
};

}  // namespace engine
