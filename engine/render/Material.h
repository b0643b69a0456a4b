#pragma once
// Material: a shader name plus colour and float properties by name, shared by the renderers
// that use it (std::shared_ptr<Material>). The desktop renderer reads it; nothing here draws.
//
// Rules:
// - A new material holds its shader's declared properties (see Shader) with their defaults.
//   Setting a property the shader does not declare adds it; HasProperty is true for both.
// - Getting a property the material does not hold logs "Material 'Body': no color property
//   '_Tint'" (or "float") and returns Color::clear() / 0.
// - color() / SetColor(Color) are Unity's shorthand for "_Color".
// - The copy constructor is Unity's `new Material(other)`: same shader and values, a separate
//   object; renderer instancing uses it and names the copy "<name> (Instance)".
// - Every material has a process-unique uid() that survives renames (MaterialLibrary tokens).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Shader.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string shaderName = std::string(Shader::DefaultName),
                    std::string name = "New Material");
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& shader() const { return _shader; }
  // Switches shader: adds the new shader's declared properties that are missing, keeps the rest.
  void SetShader(std::string shaderName);
  uint64_t uid() const { return _uid; }

  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;

  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  void SetColor(std::string_view name, const Color& value) {
    SetColor(Shader::PropertyToID(name), value);
  }
  void SetColor(int id, const Color& value);
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  void SetFloat(int id, float value);

  Color color() const { return GetColor(ColorId()); }
  void SetColor(const Color& value) { SetColor(ColorId(), value); }

  // Every property held, in the order first set (renderer, dumps).
  const std::vector<ShaderProperties::ColorProperty>& colors() const { return _properties.colors; }
  const std::vector<ShaderProperties::FloatProperty>& floats() const { return _properties.floats; }

 private:
  static int ColorId();
  template <class List>
  static auto* Find(List& properties, int id);
  const Color* FindColor(int id) const;
  const float* FindFloat(int id) const;
  void AddDeclared();

  std::string _name;
  std::string _shader;
  uint64_t _uid;
  ShaderProperties _properties;
};

}  // namespace engine
