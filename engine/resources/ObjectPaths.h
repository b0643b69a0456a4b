#pragma once
// ObjectPaths: reference paths inside a template or scene file, both ways.
//
//   "."                                   the template's root
//   "Canvas/PopupLayer/SettingsPopup"     a game object below the root, by child names
//   "Canvas/PopupLayer/SettingsPopup:PopupView"   a component on it, by registered type name
//
// Rules:
// - In a template, paths are relative to its root; in a scene file (several roots) a path starts
//   with a root's name.
// - Without a type, a path fits a GameObject field as the object itself and a component field as
//   the first component on it of the field's type (the Transform first).
// - Two siblings with one name: the first one whose subtree holds the rest of the path wins;
//   PathOf names an object the way Resolve finds it only when sibling names are unique.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

class ObjectPaths {
 public:
  // A template (one root) or a scene file's roots.
  ObjectPaths(std::vector<GameObject*> roots, bool scene);

  // Binds `field` to what `path` names; false with the problem in `problem`.
  bool Resolve(const std::string& path, RefField& field, std::string& problem) const;
  // The path that names `target`, "" when it is not in these roots (or is a component of an
  // unregistered type).
  std::string PathOf(const Object& target) const;

 private:
  GameObject* FindObject(std::string_view path) const;
  std::string ObjectPath(const GameObject& object) const;

  std::vector<GameObject*> _roots;
  bool _scene;
};

}  // namespace engine
