#pragma once
// RenderAssets: materials and meshes authored in a template or scene. Reading the component's
// fields (loading the file, copying it) fills MaterialLibrary and MeshLibrary, so the names
// other components give resolve once the file is loaded, before any lifecycle call.
//
// Rules:
// - A definition registers only a name the library does not hold yet: loading a template again
//   keeps the shared material as the game has changed it, and the first file to define a name
//   wins. An empty name is refused (logged).
// - A mesh "shape" is a primitive's name or "" (authored); an unknown shape is logged and the
//   mesh registered as authored.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

struct MaterialDefinition {
  struct ColorValue {
    std::string name;
    Color value;
    template <class V>
    void Fields(V& f) {
      f("name", name);
      f("value", value);
    }
  };
  struct FloatValue {
    std::string name;
    float value = 0;
    template <class V>
    void Fields(V& f) {
      f("name", name);
      f("value", value);
    }
  };

  std::string name;
  std::string shader = "Standard";
  std::vector<ColorValue> colors;
  std::vector<FloatValue> floats;

  template <class V>
  void Fields(V& f) {
    f("name", name);
    f("shader", shader);
    f("colors", colors);
    f("floats", floats);
  }
  void OnAfterDeserialize() const;
};

struct MeshDefinition {
  std::string name;
  std::string shape;
  std::vector<std::string> blendShapes;

  template <class V>
  void Fields(V& f) {
    f("name", name);
    f("shape", shape);
    f("blendShapes", blendShapes);
  }
  void OnAfterDeserialize() const;
};

class RenderAssets final : public Component {
 public:
  void Fields(FieldVisitor& f) override;

  const std::vector<MaterialDefinition>& materials() const { return _materials; }
  const std::vector<MeshDefinition>& meshes() const { return _meshes; }

 private:
  std::vector<MaterialDefinition> _materials;
  std::vector<MeshDefinition> _meshes;
};

}  // namespace engine
