#pragma once
// Shader: shader names and property ids (Unity's Shader.PropertyToID), and the properties a
// known shader declares with their defaults.
//
// Rules:
// - PropertyToID interns a name for the whole process: the same name always gives the same id,
//   ids are never reused; PropertyName turns an id back into its name ("" for an unknown id).
// - Known shaders ("Standard", "Unlit/Color", "Skybox/Procedural", "Particles/Standard Unlit",
//   "TextMesh") declare their properties; any other name declares none, and a material of it
//   holds just what is set on it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct ShaderProperties {
  struct ColorProperty {
    int id;
    Color value;
  };
  struct FloatProperty {
    int id;
    float value;
  };
  std::vector<ColorProperty> colors;
  std::vector<FloatProperty> floats;
};

class Shader {
 public:
  static constexpr std::string_view DefaultName = "Standard";

  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);
  // What `shaderName` declares, with default values; empty for an unknown shader.
  static const ShaderProperties& Declared(std::string_view shaderName);
};

}  // namespace engine
