#pragma once
// TemplateBuilder: turns a parsed template or scene file into detached game objects (see
// ObjectCopier), checking everything before anything is handed out.
//
// Rules:
// - Two passes: first every object and component (with included templates), then every
//   component's fields, so that references may point forwards and into included templates.
// - The first problem stops the build and is returned as "<object path>: <problem>", e.g.
//   "Root/Canvas: component PopupView: field '_items[2]': reference 'Canvas/X' does not
//   resolve"; whatever was built is freed.
// - Object paths in messages are names from the root down ("Root/Canvas"); an object whose name
//   is unusable is named by its place ("Root/children[2]").
// - Objects nest at most kMaxDepth deep, a root being 1 deep and a prefab's objects counted
//   where they are placed; a deeper object stops the build ("objects nested more than 256
//   deep") before anything below it is looked at.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/JsonUtility.h"

namespace engine {

class TemplateBuilder {
 public:
  // The template an "prefab" member names; null with the problem in `error` when it cannot be
  // loaded.
  using Include = std::function<const GameObject*(const std::string& path, std::string& error)>;

  static constexpr int kMaxDepth = 256;

  // `rootName`: the name a template's root gets when it has none (the file's name).
  TemplateBuilder(std::string rootName, Include include);

  // A template file: one object tree.
  [[nodiscard]] std::unique_ptr<GameObject> BuildTemplate(const Json& document, std::string& error);
  // A scene file: {"roots": [...]}.
  [[nodiscard]] bool BuildScene(const Json& document,
                                std::vector<std::unique_ptr<GameObject>>& roots,
                                std::string& error);

 private:
  struct Pending {
    Component* component;
    const Json* fields;
    std::string where;  // "Root/Canvas: component PopupView"
  };

  // `depth`: how many objects are above this one.
  std::unique_ptr<GameObject> BuildNode(const Json& node, const std::string& parentPath,
                                        const std::string& place, const std::string& defaultName,
                                        int depth);
  std::unique_ptr<GameObject> MakeObject(const Json& node, const std::string& path,
                                         const std::string& name);
  bool CheckMembers(const Json& node, const std::string& path);
  bool ApplyState(const Json& node, GameObject& object, const std::string& path);
  bool ApplyTransform(const Json& transform, Transform& target, const std::string& path);
  bool AddComponents(const Json& list, GameObject& object, const std::string& path);
  bool AddChildren(const Json& list, GameObject& object, const std::string& path, int depth);
  // Fields of components the object got from its prefab (or its children), set anew; the
  // transforms of objects below it, and children added to them.
  bool AddOverrides(const Json& list, GameObject& object, const std::string& path, int depth);
  bool AddOverride(const Json& entry, GameObject& object, const std::string& path,
                   const std::string& place, int depth);
  bool ReadFields(const std::vector<GameObject*>& roots, bool scene);
  bool Fail(std::string error);

  std::string _rootName;
  Include _include;
  std::vector<Pending> _pending;
  std::string _error;
};

}  // namespace engine
