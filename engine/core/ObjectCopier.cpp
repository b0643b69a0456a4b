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

// Holds no data; it only marks where a nested object begins, so that the writer can check the
// shape.
struct ObjectMark {};
struct ArrayMark {
  size_t size;
};
struct OptionalMark {
  bool hasValue;
};

// One step of a Fields walk: a leaf value or a container's shape. Targets are raw pointers:
// nothing runs between the read and the write that could free them.
using FieldToken =
    std::variant<bool, int64_t, uint64_t, float, double, std::string, Vector2, Vector3, Vector4,
                 Quaternion, Color, Object*, ObjectMark, ArrayMark, OptionalMark>;

// Records every step of a component's Fields walk.
class FieldReader final : public FieldVisitor {
 public:
  // Kept in walk order without field names, so both walks must visit the same fields in the same
  // order.
  std::vector<FieldToken> tokens;

  Access access() const override { return Access::Read; }
  void Visit(std::string_view, bool& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, int64_t& v, IntegerRange) override { tokens.emplace_back(v); }
  void Visit(std::string_view, uint64_t& v, uint64_t) override { tokens.emplace_back(v); }
  void Visit(std::string_view, float& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, double& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, std::string& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, Vector2& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, Vector3& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, Vector4& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, Quaternion& v) override { tokens.emplace_back(v); }
  void Visit(std::string_view, Color& v) override { tokens.emplace_back(v); }
  // The original target is recorded as it is; remapping waits for the writer.
  void Visit(std::string_view, RefField& ref) override { tokens.emplace_back(ref.get()); }
  bool BeginObject(std::string_view) override {
    tokens.emplace_back(ObjectMark{});
    return true;
  }
  void EndObject() override {}
  std::optional<size_t> BeginArray(std::string_view, size_t size) override {
    // The size goes in ahead of the elements: an array of the integers 7 and 9 becomes
    // ArrayMark{2}, 7, 9.
    tokens.emplace_back(ArrayMark{size});
    return size;
  }
  void EndArray() override {}
  bool BeginOptional(std::string_view, bool hasValue) override {
    tokens.emplace_back(OptionalMark{hasValue});
    return hasValue;
  }
};

// Replays the steps into another component of the same type, remapping reference targets.
class FieldWriter final : public FieldVisitor {
 public:
  // The tokens are taken by mutable reference because Take moves values out of them, so one
  // recording serves one replay.
  FieldWriter(std::vector<FieldToken>& tokens, const ObjectCopier::CopyMap& copies)
      : _tokens(tokens), _copies(copies) {}

  Access access() const override { return Access::Write; }
  void Visit(std::string_view, bool& v) override { Take(v); }
  void Visit(std::string_view, int64_t& v, IntegerRange) override { Take(v); }
  void Visit(std::string_view, uint64_t& v, uint64_t) override { Take(v); }
  void Visit(std::string_view, float& v) override { Take(v); }
  void Visit(std::string_view, double& v) override { Take(v); }
  void Visit(std::string_view, std::string& v) override { Take(v); }
  void Visit(std::string_view, Vector2& v) override { Take(v); }
  void Visit(std::string_view, Vector3& v) override { Take(v); }
  void Visit(std::string_view, Vector4& v) override { Take(v); }
  void Visit(std::string_view, Quaternion& v) override { Take(v); }
  void Visit(std::string_view, Color& v) override { Take(v); }
  void Visit(std::string_view, RefField& ref) override {
    Object* target = nullptr;
    if (Take(target))
      ref.Set(Remap(target));
  }
  bool BeginObject(std::string_view) override {
    ObjectMark mark;
    return Take(mark);
  }
  void EndObject() override {}
  std::optional<size_t> BeginArray(std::string_view, size_t) override {
    ArrayMark mark{0};
    if (!Take(mark))
      return std::nullopt;
    return mark.size;
  }
  void EndArray() override {}
  bool BeginOptional(std::string_view, bool hasValue) override {
    OptionalMark mark{false};
    // Without a matching token the target's own state stands.
    return Take(mark) ? mark.hasValue : hasValue;
  }

 private:
  template <class V>
  bool Take(V& value) {
    if (_next >= _tokens.size())
      return false;
    // The position advances even when the type differs, so a mismatch uses up one token and leaves
    // the value unchanged.
    V* stored = std::get_if<V>(&_tokens[_next++]);
    if (!stored)
      return false;
    value = std::move(*stored);
    return true;
  }
  // A target outside the copied set, null included, is returned unchanged, so a copy shares the
  // original's outside references.
  Object* Remap(Object* target) const {
    auto found = _copies.find(target);
    return found == _copies.end() ? target : found->second;
  }

  std::vector<FieldToken>& _tokens;
  const ObjectCopier::CopyMap& _copies;
  size_t _next = 0;
};

std::string TypeNameOf(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  // The result is allocated with malloc, hence the free below; on failure it is null and the
  // mangled name is used.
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
  // The types must be identical, not merely related, because tokens are matched by position and
  // not by name.
  if (typeid(from) != typeid(to)) {
    Debug::LogError("Component: cannot copy fields from a '" + TypeNameOf(from) + "' into a '" +
                    TypeNameOf(to) + "'");
    return;
  }
  FieldReader reader;
  from.Fields(reader);
  FieldWriter writer(reader.tokens, copies);
  to.Fields(writer);
}

std::unique_ptr<GameObject> ObjectCopier::CopyTree(const GameObject& original, Scene* scene,
                                                   CopyMap& copies, std::vector<Pair>& pairs) {
  std::unique_ptr<GameObject> copy(new GameObject(original.name()));
  copy->_scene = scene;
  copy->_activeSelf = original._activeSelf;
  copy->_layer = original._layer;
  copy->_tag = original._tag;
  const Transform& from = original.transform();
  Transform& to = copy->transform();
  to.CopyLocalPose(from);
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
    childCopy->transform().LinkParent(&to);
    to._children.push_back(std::move(childCopy));
  }
  return copy;
}

ObjectCopier::Result ObjectCopier::Copy(const GameObject& original, Transform* parent,
                                        bool worldPositionStays) {
  Scene& scene = parent ? parent->gameObject().scene() : Engine::current().scene();
  CopyMap copies;
  std::vector<Pair> pairs;
  std::unique_ptr<GameObject> root = CopyTree(original, &scene, copies, pairs);
  // Fields wait until the whole tree is mapped, because a component on the root may refer to a
  // child that is built after it.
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
    // Local scale is world scale divided by the parent's: 6 under a parent of 2 gives 3. An axis
    // where the parent's scale is 0 gets 0, which avoids dividing by it.
    to.SetLocalScale(Vector3(parentScale.x ? worldScale.x / parentScale.x : 0.0f,
                             parentScale.y ? worldScale.y / parentScale.y : 0.0f,
                             parentScale.z ? worldScale.z / parentScale.z : 0.0f));
  }
  // The flag was cleared above, so for an active original this is a real change and starts
  // activation if the ancestors are active; for an inactive one it does nothing.
  placed.SetActive(original._activeSelf);
  return Result{placed, std::move(copies)};
}

std::vector<GameObject*> ObjectCopier::CopyRoots(const std::vector<const GameObject*>& originals) {
  Scene& scene = Engine::current().scene();
  // One map serves all the roots, so a reference from one root's tree into another's also lands on
  // the copy.
  CopyMap copies;
  std::vector<Pair> pairs;
  std::vector<std::unique_ptr<GameObject>> built;
  for (const GameObject* original : originals)
    built.push_back(CopyTree(*original, &scene, copies, pairs));
  for (const Pair& pair : pairs)
    CopyFields(*pair.from, *pair.to, copies);

  // Every root is in the scene before the first Awake, so Awake may look the others up.
  std::vector<Ref<GameObject>> placed;
  for (auto& root : built) {
    root->_activeSelf = false;
    // Held as a Ref because an Awake run by an earlier root may destroy this one.
    placed.emplace_back(*root);
    scene.Attach(std::move(root), nullptr);
  }
  std::vector<GameObject*> result;
  for (size_t i = 0; i < placed.size(); ++i) {
    if (placed[i] && originals[i]->_activeSelf)
      placed[i]->SetActive(true);
    // A root destroyed meanwhile leaves null here, which keeps the results at the same indexes as
    // the originals.
    result.push_back(placed[i].get());
  }
  return result;
}

// Without a scene the object counts as a template, so AddComponent and SetActive run no lifecycle
// on it.
std::unique_ptr<GameObject> ObjectCopier::CreateDetached(std::string name) {
  return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

// Adds to the caller's map, so references also resolve through entries it already holds.
std::unique_ptr<GameObject> ObjectCopier::CopyDetached(const GameObject& original,
                                                       CopyMap& copies) {
  std::vector<Pair> pairs;
  std::unique_ptr<GameObject> root = CopyTree(original, nullptr, copies, pairs);
  for (const Pair& pair : pairs)
    CopyFields(*pair.from, *pair.to, copies);
  return root;
}

void ObjectCopier::SetActiveDetached(GameObject& object, bool active) {
  object._activeSelf = active;
}

// Skips OnEnabledChanged, which SetEnabled would call even on a template.
void ObjectCopier::SetEnabledDetached(Behaviour& behaviour, bool enabled) {
  behaviour._enabled = enabled;
}

Component& ObjectCopier::AddDetached(GameObject& object, std::unique_ptr<Component> component) {
  Component& added = *component;
  component->_gameObject = &object;
  object._components.push_back(std::move(component));
  return added;
}

GameObject& ObjectCopier::AdoptDetached(Transform& parent, std::unique_ptr<GameObject> child) {
  GameObject& adopted = *child;
  child->transform().LinkParent(&parent);
  parent._children.push_back(std::move(child));
  return adopted;
}

}  // namespace engine
