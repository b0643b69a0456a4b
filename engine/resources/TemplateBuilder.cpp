#include "engine/resources/TemplateBuilder.h"

#include <algorithm>
#include <array>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ObjectCopier.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/ObjectPaths.h"

namespace engine {
namespace {

constexpr std::array kNodeMembers{"name",       "active",   "layer",  "tag",      "transform",
                                  "components", "children", "prefab", "overrides"};
constexpr std::array kTransformMembers{"position", "rotation", "scale"};
constexpr std::array kComponentMembers{"type", "enabled", "fields"};
constexpr std::array kOverrideMembers{"object", "type", "fields", "transform", "children"};

template <size_t N>
const char* UnknownMember(const Json& object, const std::array<const char*, N>& known) {
  for (const auto& item : object.items()) {
    const std::string& member = item.key();
    if (std::find_if(known.begin(), known.end(),
                     [&](const char* name) { return member == name; }) == known.end())
      return member.c_str();
  }
  return nullptr;
}

// For a two-element scale this gives "'scale': expected an array of 3 numbers, found an array of
// 2". The array size is included because the type name alone would not show what is wrong.
std::string Expected(std::string_view member, std::string_view expected, const Json& value) {
  return "'" + std::string(member) + "': expected " + std::string(expected) + ", found " +
         (value.is_array() ? "an array of " + std::to_string(value.size()) : value.type_name());
}

// Checks the elements before writing, so `out` is unchanged on failure.
bool ReadVector3(const Json& value, Vector3& out) {
  if (!value.is_array() || value.size() != 3)
    return false;
  for (const Json& element : value)
    if (!element.is_number())
      return false;
  out = Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
  return true;
}

// How many objects deep `transform`'s hierarchy is (1 alone). Only called on built templates,
// which are within TemplateBuilder::kMaxDepth, so the recursion is bounded.
int HierarchyHeight(const Transform& transform) {
  int below = 0;
  for (int i = 0; i < transform.childCount(); ++i)
    below = std::max(below, HierarchyHeight(transform.GetChild(i)));
  return below + 1;
}

}  // namespace

TemplateBuilder::TemplateBuilder(std::string rootName, Include include)
    : _rootName(std::move(rootName)), _include(std::move(include)) {}

// Keeps the first error, as later ones may just follow from it. The constant false lets a caller
// report and leave with one return statement.
bool TemplateBuilder::Fail(std::string error) {
  if (_error.empty())
    _error = std::move(error);
  return false;
}

std::unique_ptr<GameObject> TemplateBuilder::BuildTemplate(const Json& document,
                                                           std::string& error) {
  std::unique_ptr<GameObject> root = BuildNode(document, "", _rootName, _rootName, 0);
  if (root && !ReadFields({root.get()}, false))
    root.reset();
  error = _error;
  return root;
}

bool TemplateBuilder::BuildScene(const Json& document,
                                 std::vector<std::unique_ptr<GameObject>>& roots,
                                 std::string& error) {
  std::vector<std::unique_ptr<GameObject>> built;
  const auto list = document.find("roots");
  if (!document.is_object() || list == document.end()) {
    Fail("expected a scene object with 'roots'");
  } else if (const char* unknown = UnknownMember(document, std::array{"roots"})) {
    Fail("unknown member '" + std::string(unknown) + "'");
  } else if (!list->is_array()) {
    Fail(Expected("roots", "an array", *list));
  } else {
    for (size_t i = 0; i < list->size() && _error.empty(); ++i) {
      auto root = BuildNode((*list)[i], "", "roots[" + std::to_string(i) + "]", "GameObject", 0);
      if (root)
        built.push_back(std::move(root));
    }
  }
  if (_error.empty()) {
    std::vector<GameObject*> scope;
    for (const auto& root : built)
      scope.push_back(root.get());
    ReadFields(scope, true);
  }
  error = _error;
  if (!_error.empty())
    return false;
  roots = std::move(built);
  return true;
}

std::unique_ptr<GameObject> TemplateBuilder::BuildNode(const Json& node,
                                                       const std::string& parentPath,
                                                       const std::string& place,
                                                       const std::string& defaultName, int depth) {
  const std::string placePath = parentPath.empty() ? place : parentPath + "/" + place;
  if (!node.is_object()) {
    Fail(placePath + ": expected an object, found " + std::string(node.type_name()));
    return nullptr;
  }
  std::string name = defaultName;
  if (const auto member = node.find("name"); member != node.end()) {
    if (!member->is_string()) {
      Fail(placePath + ": " + Expected("name", "a string", *member));
      return nullptr;
    }
    name = member->get<std::string>();
  }
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  std::unique_ptr<GameObject> object = MakeObject(node, path, name);
  if (!object)
    return nullptr;
  if (depth + HierarchyHeight(object->transform()) > kMaxDepth) {
    Fail("objects nested more than " + std::to_string(kMaxDepth) + " deep");
    return nullptr;
  }
  if (!node.contains("name") && node.contains("prefab")) {
    path = parentPath.empty() ? object->name() : parentPath + "/" + object->name();
  }
  if (!CheckMembers(node, path) || !ApplyState(node, *object, path))
    return nullptr;
  if (const auto list = node.find("components"); list != node.end())
    if (!AddComponents(*list, *object, path))
      return nullptr;
  if (const auto list = node.find("children"); list != node.end())
    if (!AddChildren(*list, *object, path, depth))
      return nullptr;
  if (const auto list = node.find("overrides"); list != node.end())
    if (!AddOverrides(*list, *object, path, depth))
      return nullptr;
  return object;
}

bool TemplateBuilder::CheckMembers(const Json& node, const std::string& path) {
  if (const char* unknown = UnknownMember(node, kNodeMembers))
    return Fail(path + ": unknown member '" + unknown + "'");
  return true;
}

std::unique_ptr<GameObject> TemplateBuilder::MakeObject(const Json& node, const std::string& path,
                                                        const std::string& name) {
  const auto prefab = node.find("prefab");
  if (prefab == node.end())
    return ObjectCopier::CreateDetached(name);
  if (!prefab->is_string()) {
    Fail(path + ": " + Expected("prefab", "a template path", *prefab));
    return nullptr;
  }
  const std::string included = prefab->get<std::string>();
  std::string problem;
  const GameObject* source = _include(included, problem);
  if (!source) {
    Fail(path + ": prefab '" + included + "': " + problem);
    return nullptr;
  }
  // The copier asks for this map, but nothing here needs it afterwards.
  ObjectCopier::CopyMap copies;
  std::unique_ptr<GameObject> object = ObjectCopier::CopyDetached(*source, copies);
  // Without an explicit name, `name` is just the caller's default and must not replace the
  // prefab's.
  if (node.contains("name"))
    object->SetName(name);
  return object;
}

// Members that are absent are left alone, so a prefab copy keeps its own values for them.
bool TemplateBuilder::ApplyState(const Json& node, GameObject& object, const std::string& path) {
  if (const auto active = node.find("active"); active != node.end()) {
    if (!active->is_boolean())
      return Fail(path + ": " + Expected("active", "a boolean", *active));
    ObjectCopier::SetActiveDetached(object, active->get<bool>());
  }
  if (const auto layer = node.find("layer"); layer != node.end()) {
    // A number written as 5.0 is refused, as JSON floats do not count as integers. The range is
    // tested in 64 bits before narrowing to int, so 4294967297 cannot wrap round to layer 1.
    if (!layer->is_number_integer() || layer->get<int64_t>() < 0 || layer->get<int64_t>() > 31)
      return Fail(path + ": " + Expected("layer", "an integer from 0 to 31", *layer));
    object.SetLayer(layer->get<int>());
  }
  if (const auto tag = node.find("tag"); tag != node.end()) {
    if (!tag->is_string())
      return Fail(path + ": " + Expected("tag", "a string", *tag));
    object.SetTag(tag->get<std::string>());
  }
  if (const auto transform = node.find("transform"); transform != node.end())
    return ApplyTransform(*transform, object.transform(), path);
  return true;
}

bool TemplateBuilder::ApplyTransform(const Json& transform, Transform& target,
                                     const std::string& path) {
  if (!transform.is_object())
    return Fail(path + ": " + Expected("transform", "an object", transform));
  if (const char* unknown = UnknownMember(transform, kTransformMembers))
    return Fail(path + ": transform: unknown member '" + unknown + "'");
  for (const char* member : kTransformMembers) {
    const auto value = transform.find(member);
    if (value == transform.end())
      continue;
    Vector3 v;
    if (!ReadVector3(*value, v))
      return Fail(path + ": transform: " + Expected(member, "an array of 3 numbers", *value));
    // The conversion to string_view makes this compare text; two plain char pointers would compare
    // addresses.
    if (member == std::string_view("position"))
      target.SetLocalPosition(v);
    else if (member == std::string_view("rotation"))
      target.SetLocalEulerAngles(v);
    else
      target.SetLocalScale(v);
  }
  return true;
}

// Entries are handled in array order, and each is fully checked before its component is attached.
// Field contents are the exception: here they only have to be an object, and ReadFields checks the
// rest.
bool TemplateBuilder::AddComponents(const Json& list, GameObject& object, const std::string& path) {
  if (!list.is_array())
    return Fail(path + ": " + Expected("components", "an array", list));
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    const std::string place = path + ": components[" + std::to_string(i) + "]";
    if (!entry.is_object())
      return Fail(place + ": expected an object, found " + std::string(entry.type_name()));
    const auto type = entry.find("type");
    if (type == entry.end())
      return Fail(place + ": missing 'type'");
    if (!type->is_string())
      return Fail(place + ": " + Expected("type", "a string", *type));
    const std::string typeName = type->get<std::string>();
    // Once the type is known, messages name it instead of the array index, and the same text is
    // queued for errors found in the second pass.
    const std::string where = path + ": component " + typeName;
    if (const char* unknown = UnknownMember(entry, kComponentMembers))
      return Fail(where + ": unknown member '" + unknown + "'");
    std::unique_ptr<Component> made = ComponentRegistry::Create(typeName);
    if (!made)
      return Fail(path + ": unknown component type '" + typeName + "'");
    if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
      auto* behaviour = dynamic_cast<Behaviour*>(made.get());
      if (!enabled->is_boolean())
        return Fail(where + ": " + Expected("enabled", "a boolean", *enabled));
      if (!behaviour)
        return Fail(where + ": 'enabled': this component cannot be disabled");
      ObjectCopier::SetEnabledDetached(*behaviour, enabled->get<bool>());
    }
    const Json* fields = nullptr;
    if (const auto member = entry.find("fields"); member != entry.end()) {
      if (!member->is_object())
        return Fail(where + ": " + Expected("fields", "an object", *member));
      // Points into the document rather than copying the JSON.
      fields = &*member;
    }
    Component& added = ObjectCopier::AddDetached(object, std::move(made));
    // A component without "fields" is not queued, so its Fields method is not called in the second
    // pass and its values stay as created.
    if (fields)
      _pending.push_back({&added, fields, where});
  }
  return true;
}

bool TemplateBuilder::AddChildren(const Json& list, GameObject& object, const std::string& path,
                                  int depth) {
  if (!list.is_array())
    return Fail(path + ": " + Expected("children", "an array", list));
  for (size_t i = 0; i < list.size(); ++i) {
    auto child =
        BuildNode(list[i], path, "children[" + std::to_string(i) + "]", "GameObject", depth + 1);
    if (!child)
      return false;
    ObjectCopier::AdoptDetached(object.transform(), std::move(child));
  }
  return true;
}

bool TemplateBuilder::AddOverrides(const Json& list, GameObject& object, const std::string& path,
                                   int depth) {
  if (!list.is_array())
    return Fail(path + ": " + Expected("overrides", "an array", list));
  for (size_t i = 0; i < list.size(); ++i)
    if (!AddOverride(list[i], object, path, path + ": overrides[" + std::to_string(i) + "]", depth))
      return false;
  return true;
}

bool TemplateBuilder::AddOverride(const Json& entry, GameObject& object, const std::string& path,
                                  const std::string& place, int depth) {
  if (!entry.is_object())
    return Fail(place + ": expected an object, found " + std::string(entry.type_name()));
  if (const char* unknown = UnknownMember(entry, kOverrideMembers))
    return Fail(place + ": unknown member '" + unknown + "'");
  const auto type = entry.find("type");
  const bool placing = entry.contains("transform") || entry.contains("children");
  if (type == entry.end() && (!placing || entry.contains("fields")))
    return Fail(place + ": missing 'type'");
  if (type != entry.end() && !type->is_string())
    return Fail(place + ": " + Expected("type", "a string", *type));
  const auto fields = entry.find("fields");
  if (fields != entry.end() && !fields->is_object())
    return Fail(place + ": " + Expected("fields", "an object", *fields));
  GameObject* target = &object;
  std::string targetPath = path;
  if (const auto under = entry.find("object"); under != entry.end()) {
    if (!under->is_string())
      return Fail(place + ": " + Expected("object", "a path", *under));
    const std::string relative = under->get<std::string>();
    Transform* found = relative == "." ? &object.transform() : object.transform().Find(relative);
    if (!found)
      return Fail(place + ": no object '" + relative + "'");
    target = &found->gameObject();
    targetPath = relative == "." ? path : path + "/" + relative;
    if (relative != ".")
      depth += 1 + int(std::count(relative.begin(), relative.end(), '/'));
  }
  if (const auto transform = entry.find("transform"); transform != entry.end())
    if (!ApplyTransform(*transform, target->transform(), targetPath))
      return false;
  if (const auto children = entry.find("children"); children != entry.end())
    if (!AddChildren(*children, *target, targetPath, depth))
      return false;
  if (type == entry.end())
    return true;
  const std::string typeName = type->get<std::string>();
  Component* component = nullptr;
  for (const auto& candidate : target->components())
    if (!component && candidate->TypeName() == typeName)
      component = candidate.get();
  if (!component)
    return Fail(place + ": '" + targetPath + "' has no " + typeName);
  if (fields != entry.end())
    _pending.push_back({component, &*fields, targetPath + ": component " + typeName});
  return true;
}

// Runs once the trees are complete, so a reference may name an object that comes later in the
// file. `roots` sets what references can reach: the one template root, or all roots of the scene.
bool TemplateBuilder::ReadFields(const std::vector<GameObject*>& roots, bool scene) {
  const ObjectPaths paths(roots, scene);
  for (const Pending& pending : _pending) {
    JsonFieldReader reader(*pending.fields,
                           [&](const std::string& path, RefField& field, std::string& problem) {
                             return paths.Resolve(path, field, problem);
                           });
    pending.component->Fields(reader);
    // Finish returns the problem text, empty when the fields were read without one. The first
    // failing entry ends the pass, and the callers then discard the whole build, including
    // components already filled in.
    if (!reader.Finish().empty())
      return Fail(pending.where + ": " + reader.error());
  }
  return true;
}

}  // namespace engine
