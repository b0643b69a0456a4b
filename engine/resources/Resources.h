#pragma once
// Resources: authored templates by path, loaded from JSON files under the resources folder
// (Unity's Resources.Load). The file format is described in resources/README.md.
//
//   const GameObject* level = Resources::Load("Levels/Level_Lifting");  //
//   Levels/Level_Lifting.json if (level) Object::Instantiate(*level);
//
// Rules:
// - A template is a detached hierarchy owned by Resources: it is in no scene, gets no lifecycle
//   calls, is never updated and is not found by FindObjectOfType. Use it only to read from and
//   to Instantiate; never activate, enable, destroy or add components to it (those need a
//   scene).
// - Loaded once and cached: the pointer stays valid until UnloadAll or SetRoot, after which
//   every Ref to a template object reads null.
// - A file that cannot be loaded (path outside the resources folder, missing file, malformed
//   JSON, unknown component type or field, a value of the wrong type, a reference that does not
//   resolve...) gives null: the error is logged, names the file and the field, and stays in
//   lastError() until the next load; nothing of it is kept.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace engine {

class TemplateStore;

class Resources {
 public:
  [[nodiscard]] static const GameObject* Load(std::string_view path);
  // The root's component of type T; null (with an error) when the root has none.
  template <class T>
  [[nodiscard]] static const T* Load(std::string_view path);

  // Where paths start; changing it unloads everything. Default: see ResourcePath::DefaultRoot.
  static void SetRoot(const std::filesystem::path& root);
  static std::filesystem::path root();
  static void UnloadAll();

  // The text of the last failed load ("Resources: Levels/X.json: ..."), "" after a success.
  static const std::string& lastError();

 private:
  friend class SceneLoader;
  static TemplateStore& store();
  static void Succeed();
  static void Fail(const std::string& problem);  // logs "Resources: " + problem
};

template <class T>
const T* Resources::Load(std::string_view path) {
  const GameObject* root = Load(path);
  if (!root)
    return nullptr;
  if (T* found = root->GetComponent<T>())
    return found;
  Fail(std::string(path) + ".json: the root has no component of the requested type");
  return nullptr;
}

}  // namespace engine
