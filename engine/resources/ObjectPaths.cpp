/*
 * Translates between reference text and objects, over a list of roots this class points to but
 * does not own. Resolve splits the text into an object part and a type part, lets FindObject walk
 * to the object, then offers the object or its components to the field. PathOf goes the other way:
 * ObjectPath climbs the parents to a known root and writes the names down again. The scene flag
 * decides in both directions whether the root's name belongs to the path.
 */
#include "engine/resources/ObjectPaths.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {
namespace {

// The Transform, then the components in attach order: the order GetComponent looks in.
std::vector<Component*> ComponentsOf(GameObject& object) {
  std::vector<Component*> all{&object.transform()};
  for (const auto& component : object.components())
    all.push_back(component.get());
  return all;
}

}  // namespace

ObjectPaths::ObjectPaths(std::vector<GameObject*> roots, bool scene)
    : _roots(std::move(roots)), _scene(scene) {}

GameObject* ObjectPaths::FindObject(std::string_view path) const {
  if (path.empty())
    return nullptr;
  if (!_scene) {
    if (path == ".")
      return _roots.empty() ? nullptr : _roots.front();
    Transform* found = _roots.empty() ? nullptr : _roots.front()->transform().Find(path);
    return found ? &found->gameObject() : nullptr;
  }
  // For "Main/Canvas/Popup" the head is "Main" and the rest "Canvas/Popup"; without a slash the
  // whole path is the head. A root that has the name but lacks the rest does not end the search,
  // since a later root may share the name.
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* root : _roots) {
    if (root->name() != head)
      continue;
    if (slash == std::string_view::npos)
      return root;
    if (Transform* found = root->transform().Find(path.substr(slash + 1)))
      return &found->gameObject();
  }
  return nullptr;
}

bool ObjectPaths::Resolve(const std::string& path, RefField& field, std::string& problem) const {
  const size_t colon = path.rfind(':');
  const std::string objectPath = colon == std::string::npos ? path : path.substr(0, colon);
  // Text ending in a colon also gives an empty type, so it is handled like text without a colon.
  const std::string typeName = colon == std::string::npos ? "" : path.substr(colon + 1);
  const std::string wanted = ComponentRegistry::DisplayName(field.targetType());

  GameObject* object = FindObject(objectPath);
  if (!object) {
    problem = "reference '" + path + "' does not resolve";
    return false;
  }
  if (typeName.empty()) {
    if (field.Set(object))
      return true;
    for (Component* component : ComponentsOf(*object))
      if (field.Set(component))
        return true;
    problem = "reference '" + path + "' has no " + wanted;
    return false;
  }
  if (typeName == "GameObject") {
    if (field.Set(object))
      return true;
    problem = "reference '" + path + "' is a GameObject, not a " + wanted;
    return false;
  }
  // The first component with the type name decides: if the field refuses it, later ones of the
  // same type are not tried.
  for (Component* component : ComponentsOf(*object)) {
    if (component->TypeName() != typeName)
      continue;
    if (field.Set(component))
      return true;
    problem = "reference '" + path + "' is a " + typeName + ", not a " + wanted;
    return false;
  }
  problem = "reference '" + path + "' does not resolve: '" + objectPath + "' has no " + typeName;
  return false;
}

std::string ObjectPaths::ObjectPath(const GameObject& object) const {
  std::vector<const GameObject*> chain;
  for (const Transform* at = &object.transform(); at; at = at->parent())
    chain.push_back(&at->gameObject());
  const GameObject* top = chain.back();
  bool known = false;
  for (GameObject* root : _roots)
    known = known || root == top;
  if (!known)
    return "";
  std::string path;
  // A template's root is "."; its children are named from below the root.
  const size_t first = _scene ? chain.size() : chain.size() - 1;
  // The chain runs from the object up, so it is read backwards. For Popup under Canvas under Root
  // it is [Popup, Canvas, Root]: a template starts at index 1 and gives "Canvas/Popup", a scene
  // starts at 2 and gives "Root/Canvas/Popup".
  for (size_t i = first; i-- > 0;)
    path += (path.empty() ? "" : "/") + chain[i]->name();
  return path.empty() ? "." : path;
}

std::string ObjectPaths::PathOf(const Object& target) const {
  if (auto* object = dynamic_cast<const GameObject*>(&target))
    return ObjectPath(*object);
  auto* component = dynamic_cast<const Component*>(&target);
  if (!component)
    return "";
  const std::string path = ObjectPath(component->gameObject());
  const std::string_view typeName = component->TypeName();
  // An empty type name would leave a bare colon at the end, which Resolve reads as a path without
  // a type.
  if (path.empty() || typeName.empty())
    return "";
  return path + ":" + std::string(typeName);
}

}  // namespace engine
