#include "engine/core/ObjectCopier.h"

#include <cxxabi.h>

#include <cstdlib>
#include <variant>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Scene.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

using FieldValue =
    std::variant<bool, int32_t, int64_t, float, double, std::string, Vector2, Vector3, Vector4,
                 Quaternion, Object*, std::vector<bool>, std::vector<int32_t>, std::vector<int64_t>,
                 std::vector<float>, std::vector<double>, std::vector<std::string>,
                 std::vector<Vector2>, std::vector<Vector3>, std::vector<Vector4>,
                 std::vector<Quaternion>, std::vector<Object*>>;

// Reads every field into a list of values. Targets are raw pointers: nothing runs between the
// read and the write that could free them.
class FieldReader final : public FieldVisitor {
 public:
  std::vector<FieldValue> values;

  void Visit(std::string_view, bool& v) override { values.emplace_back(v); }
  void Visit(std::string_view, int32_t& v) override { values.emplace_back(v); }
  void Visit(std::string_view, int64_t& v) override { values.emplace_back(v); }
  void Visit(std::string_view, float& v) override { values.emplace_back(v); }
  void Visit(std::string_view, double& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::string& v) override { values.emplace_back(v); }
  void Visit(std::string_view, Vector2& v) override { values.emplace_back(v); }
  void Visit(std::string_view, Vector3& v) override { values.emplace_back(v); }
  void Visit(std::string_view, Vector4& v) override { values.emplace_back(v); }
  void Visit(std::string_view, Quaternion& v) override { values.emplace_back(v); }
  void Visit(std::string_view, RefField& ref) override { values.emplace_back(ref.get()); }
  void Visit(std::string_view, std::vector<bool>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<int32_t>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<int64_t>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<float>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<double>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<std::string>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<Vector2>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<Vector3>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<Vector4>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, std::vector<Quaternion>& v) override { values.emplace_back(v); }
  void Visit(std::string_view, RefListField& refs) override {
    std::vector<Object*> targets(refs.size());
    for (size_t i = 0; i < targets.size(); ++i)
      targets[i] = refs.get(i);
    values.emplace_back(std::move(targets));
  }
};

// Writes the values back in the same order, remapping reference targets.
class FieldWriter final : public FieldVisitor {
 public:
  FieldWriter(std::vector<FieldValue>& values, const ObjectCopier::CopyMap& copies)
      : _values(values), _copies(copies) {}

  void Visit(std::string_view, bool& v) override { Take(v); }
  void Visit(std::string_view, int32_t& v) override { Take(v); }
  void Visit(std::string_view, int64_t& v) override { Take(v); }
  void Visit(std::string_view, float& v) override { Take(v); }
  void Visit(std::string_view, double& v) override { Take(v); }
  void Visit(std::string_view, std::string& v) override { Take(v); }
  void Visit(std::string_view, Vector2& v) override { Take(v); }
  void Visit(std::string_view, Vector3& v) override { Take(v); }
  void Visit(std::string_view, Vector4& v) override { Take(v); }
  void Visit(std::string_view, Quaternion& v) override { Take(v); }
  void Visit(std::string_view, RefField& ref) override {
    Object* target = nullptr;
    if (Take(target))
      ref.Set(Remap(target));
  }
  void Visit(std::string_view, std::vector<bool>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<int32_t>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<int64_t>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<float>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<double>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<std::string>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<Vector2>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<Vector3>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<Vector4>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<Quaternion>& v) override { Take(v); }
  void Visit(std::string_view, RefListField& refs) override {
    std::vector<Object*> targets;
    if (!Take(targets))
      return;
    refs.Resize(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
      refs.Set(i, Remap(targets[i]));
  }

 private:
  template <class V>
  bool Take(V& value) {
    if (_next >= _values.size())
      return false;
    V* stored = std::get_if<V>(&_values[_next++]);
    if (!stored)
      return false;
    value = std::move(*stored);
    return true;
  }
  Object* Remap(Object* target) const {
    auto found = _copies.find(target);
    return found == _copies.end() ? target : found->second;
  }

  std::vector<FieldValue>& _values;
  const ObjectCopier::CopyMap& _copies;
  size_t _next = 0;
};

std::string TypeNameOf(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace

Object* ObjectCopier::Result::CopyOf(const Object& original) const {
  auto found = copies.find(&original);
  return found == copies.end() ? nullptr : found->second;
}

void ObjectCopier::CopyFields(Component& from, Component& to, const CopyMap& copies) {
  if (typeid(from) != typeid(to)) {
    Debug::LogError("Component: cannot copy fields from a '" + TypeNameOf(from) + "' into a '" +
                    TypeNameOf(to) + "'");
    return;
  }
  FieldReader reader;
  from.Fields(reader);
  FieldWriter writer(reader.values, copies);
  to.Fields(writer);
}

std::unique_ptr<GameObject> ObjectCopier::CopyTree(const GameObject& original, Scene& scene,
                                                   CopyMap& copies, std::vector<Pair>& pairs) {
  std::unique_ptr<GameObject> copy(new GameObject(original.name()));
  copy->_scene = &scene;
  copy->_activeSelf = original._activeSelf;
  copy->_layer = original._layer;
  copy->_tag = original._tag;
  const Transform& from = original.transform();
  Transform& to = copy->transform();
  to._localPosition = from._localPosition;
  to._localRotation = from._localRotation;
  to._localScale = from._localScale;
  copies[&original] = copy.get();
  copies[&from] = &to;

  for (const auto& component : original._components) {
    const std::string_view typeName = component->TypeName();
    std::unique_ptr<Component> made =
        typeName.empty() ? nullptr : ComponentRegistry::Create(typeName);
    if (!made) {
      Debug::LogError("Object: cannot copy component '" + TypeNameOf(*component) + "' of '" +
                      original.name() + "': its type is not registered");
      continue;
    }
    made->_gameObject = copy.get();
    auto* source = dynamic_cast<Behaviour*>(component.get());
    if (auto* behaviour = dynamic_cast<Behaviour*>(made.get()); behaviour && source)
      behaviour->_enabled = source->_enabled;
    copies[component.get()] = made.get();
    pairs.push_back({component.get(), made.get()});
    copy->_components.push_back(std::move(made));
  }

  for (const auto& child : from._children) {
    std::unique_ptr<GameObject> childCopy = CopyTree(*child, scene, copies, pairs);
    childCopy->transform()._parent = &to;
    to._children.push_back(std::move(childCopy));
  }
  return copy;
}

ObjectCopier::Result ObjectCopier::Copy(const GameObject& original, Transform* parent,
                                        bool worldPositionStays) {
  Scene& scene = parent ? parent->gameObject().scene() : Engine::current().scene();
  CopyMap copies;
  std::vector<Pair> pairs;
  std::unique_ptr<GameObject> root = CopyTree(original, scene, copies, pairs);
  for (const Pair& pair : pairs)
    CopyFields(*pair.from, *pair.to, copies);

  // Placed inactive so that activation runs once, after the pose is final.
  GameObject& placed = *root;
  placed._activeSelf = false;
  scene.Attach(std::move(root), parent);
  if (worldPositionStays && parent) {
    const Transform& from = original.transform();
    Transform& to = placed.transform();
    to.SetPosition(from.position());
    to.SetRotation(from.rotation());
    const Vector3 worldScale = from.lossyScale();
    const Vector3 parentScale = parent->lossyScale();
    to.SetLocalScale(Vector3(parentScale.x ? worldScale.x / parentScale.x : 0.0f,
                             parentScale.y ? worldScale.y / parentScale.y : 0.0f,
                             parentScale.z ? worldScale.z / parentScale.z : 0.0f));
  }
  placed.SetActive(original._activeSelf);
  return Result{placed, std::move(copies)};
}

}  // namespace engine
