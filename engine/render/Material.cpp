/*
 * Holds a material's colours and floats in two small lists searched by property id. Construction
 * and a shader switch fill in declared defaults that are missing, setters overwrite or append, and
 * getters log and fall back when an id is absent.
 */
#include "engine/render/Material.h"

#include <fmt/format.h>

#include "engine/log/Debug.h"

namespace engine {

namespace {
uint64_t nextUid = 1;
}  // namespace

Material::Material(std::string shaderName, std::string name)
    : _name(std::move(name)), _shader(std::move(shaderName)), _uid(nextUid++) {
  AddDeclared();
}

// Copies the current values, so declared defaults need not be added again, but takes a fresh uid.
Material::Material(const Material& other)
    : _name(other._name), _shader(other._shader), _uid(nextUid++), _properties(other._properties) {}

void Material::SetShader(std::string shaderName) {
  _shader = std::move(shaderName);
  AddDeclared();
}

// Adds only what is missing: a "_Color" already set to red stays red when the new shader declares
// it white.
void Material::AddDeclared() {
  const ShaderProperties& declared = Shader::Declared(_shader);
  for (const auto& property : declared.colors)
    if (!FindColor(property.id))
      _properties.colors.push_back(property);
  for (const auto& property : declared.floats)
    if (!FindFloat(property.id))
      _properties.floats.push_back(property);
}

int Material::ColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

bool Material::HasProperty(int id) const {
  return FindColor(id) || FindFloat(id);
}

// Serves const and mutable lists alike. The pointer goes stale once a property is appended, since
// the vector may reallocate.
template <class List>
auto* Material::Find(List& properties, int id) {
  for (auto& property : properties)
    if (property.id == id)
      return &property.value;
  // Both returns must deduce the same pointer type, which a bare nullptr would not. decltype does
  // not evaluate front(), so an empty list is fine.
  return static_cast<decltype(&properties.front().value)>(nullptr);
}

const Color* Material::FindColor(int id) const {
  return Find(_properties.colors, id);
}

const float* Material::FindFloat(int id) const {
  return Find(_properties.floats, id);
}

Color Material::GetColor(int id) const {
  if (const Color* found = FindColor(id))
    return *found;
  Debug::LogError(
      fmt::format("Material '{}': no color property '{}'", _name, Shader::PropertyName(id)));
  return Color::clear();
}

void Material::SetColor(int id, const Color& value) {
  if (Color* found = Find(_properties.colors, id))
    *found = value;
  else
    _properties.colors.push_back({id, value});
}

float Material::GetFloat(int id) const {
  if (const float* found = FindFloat(id))
    return *found;
  Debug::LogError(
      fmt::format("Material '{}': no float property '{}'", _name, Shader::PropertyName(id)));
  return 0;
}

void Material::SetFloat(int id, float value) {
  if (float* found = Find(_properties.floats, id))
    *found = value;
  else
    _properties.floats.push_back({id, value});
}

}  // namespace engine
