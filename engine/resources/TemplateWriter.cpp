#include "engine/resources/TemplateWriter.h"

#include "engine/core/MonoBehaviour.h"
#include "engine/resources/JsonFieldWriter.h"
#include "engine/resources/ObjectPaths.h"
#include "engine/resources/TemplateText.h"

namespace engine {
namespace {

Json Floats(const Vector3& v) {
  return Json::array({JsonFloat(v.x), JsonFloat(v.y), JsonFloat(v.z)});
}

Json WriteNode(const GameObject& object, const ObjectPaths& paths) {
  Json node = Json::object();
  node["name"] = object.name();
  node["active"] = object.activeSelf();
  node["layer"] = object.layer();
  node["tag"] = object.tag();
  const Transform& transform = object.transform();
  node["transform"] = {{"position", Floats(transform.localPosition())},
                       {"rotation", Floats(transform.localEulerAngles())},
                       {"scale", Floats(transform.localScale())}};
  Json components = Json::array();
  for (const auto& component : object.components()) {
    const std::string_view type = component->TypeName();
    if (type.empty())
      continue;
    Json entry = {{"type", std::string(type)}};
    // Only a Behaviour has an enabled flag; entries for other components carry no "enabled" key.
    if (auto* behaviour = dynamic_cast<const Behaviour*>(component.get()))
      entry["enabled"] = behaviour->enabled();
    // Each component gets its own writer, so result() holds the fields of that component alone.
    // The lambda borrows paths, which ToJson keeps alive for the whole walk.
    JsonFieldWriter writer([&](const Object& target) { return paths.PathOf(target); });
    component->Fields(writer);
    entry["fields"] = writer.result();
    components.push_back(std::move(entry));
  }
  node["components"] = std::move(components);
  Json children = Json::array();
  for (int i = 0; i < transform.childCount(); ++i)
    children.push_back(WriteNode(transform.GetChild(i).gameObject(), paths));
  node["children"] = std::move(children);
  return node;
}

}  // namespace

Json TemplateWriter::ToJson(const GameObject& root) {
  // ObjectPaths takes pointers to non-const objects, hence the cast.
  const ObjectPaths paths({const_cast<GameObject*>(&root)}, false);
  return WriteNode(root, paths);
}

std::string TemplateWriter::ToText(const GameObject& root) {
  return TemplateText::Format(ToJson(root));
}

}  // namespace engine
