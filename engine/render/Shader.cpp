/*
 * Gives shader property names small integer ids and holds the default properties of a few known
 * shaders. The shader table is built on the first Declared call, and building it interns its
 * property names through PropertyToID. The number a name gets therefore depends on the order of
 * calls in a run.
 */
#include "engine/render/Shader.h"

#include <map>
#include <string>

namespace engine {

namespace {

// An id is the name's index in names, so both containers must grow together and entries must not
// be removed. std::less<> lets find take a string_view without building a string.
struct Interned {
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
};

Interned& interned() {
  static Interned table;
  return table;
}

// A name used by several shaders gets one id: _Color has the same id in Standard and TextMesh.
ShaderProperties Make(std::vector<std::pair<std::string_view, Color>> colors,
                      std::vector<std::pair<std::string_view, float>> floats) {
  ShaderProperties properties;
  for (const auto& [name, value] : colors)
    properties.colors.push_back({Shader::PropertyToID(name), value});
  for (const auto& [name, value] : floats)
    properties.floats.push_back({Shader::PropertyToID(name), value});
  return properties;
}

const std::map<std::string, ShaderProperties, std::less<>>& knownShaders() {
  static const std::map<std::string, ShaderProperties, std::less<>> shaders = {
      {"Standard", Make({{"_Color", Color::white()}, {"_EmissionColor", Color::black()}},
                        {{"_Glossiness", 0.5f}, {"_Metallic", 0.0f}, {"_BumpScale", 1.0f}})},
      {"Unlit/Color", Make({{"_Color", Color::white()}}, {})},
      {"Skybox/Procedural",
       Make(
           {{"_SkyTint", Color(0.5f, 0.5f, 0.5f)}, {"_GroundColor", Color(0.369f, 0.349f, 0.341f)}},
           {{"_Exposure", 1.3f}, {"_SunSize", 0.04f}, {"_AtmosphereThickness", 1.0f}})},
      {"Particles/Standard Unlit", Make({{"_Color", Color::white()}}, {})},
      {"TextMesh", Make({{"_Color", Color::white()}}, {})},
  };
  return shaders;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  Interned& table = interned();
  if (auto found = table.ids.find(name); found != table.ids.end())
    return found->second;
  // The next id is the current count: 0 for the first name, 1 for the second.
  const int id = int(table.names.size());
  table.names.emplace_back(name);
  table.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string none;
  const Interned& table = interned();
  return id >= 0 && size_t(id) < table.names.size() ? table.names[size_t(id)] : none;
}

const ShaderProperties& Shader::Declared(std::string_view shaderName) {
  static const ShaderProperties none;
  const auto& shaders = knownShaders();
  auto found = shaders.find(shaderName);
  return found != shaders.end() ? found->second : none;
}

}  // namespace engine
