#include "engine/core/Object.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/Scene.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

uint64_t NextInstanceId() {
  static uint64_t next = 0;
  return ++next;
}

// Null (logged) for a template: templates live outside every scene and are never destroyed one
// by one (Resources::UnloadAll frees them).
Scene* SceneOf(Object& object) {
  const GameObject* owner = dynamic_cast<GameObject*>(&object);
  if (auto* component = dynamic_cast<Component*>(&object))
    owner = &component->gameObject();
  if (owner && owner->isTemplate()) {
    Debug::LogError("Object: '" + object.name() +
                    "' belongs to a template and cannot be destroyed");
    return nullptr;
  }
  // An object that is neither a game object nor a component has no owner and goes to the current
  // engine's scene.
  return owner ? &owner->scene() : &Engine::current().scene();
}

bool VisitFrom(GameObject& object, bool includeInactive, Object::ObjectVisit visit, void* context) {
  if (visit(object, context))
    return true;
  if (visit(object.transform(), context))
    return true;
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component& component = *object.components()[i];
    Behaviour* behaviour = component.AsBehaviour();
    if (!includeInactive && behaviour && !behaviour->enabled())
      continue;
    if (visit(component, context))
      return true;
  }
  Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    GameObject& child = transform.GetChild(i).gameObject();
    if ((includeInactive || child.activeSelf()) &&
        VisitFrom(child, includeInactive, visit, context))
      return true;
  }
  return false;
}

}  // namespace

Object::Object() : _id(NextInstanceId()) {}
Object::Object(std::string name) : _name(std::move(name)), _id(NextInstanceId()) {}

Object::~Object() {
  _life->alive = false;
}

const std::string& Object::name() const {
  return _name;
}
void Object::SetName(std::string name) {
  _name = std::move(name);
}

void Object::Destroy(Object* object) {
  if (Scene* scene = object ? SceneOf(*object) : nullptr)
    scene->QueueDestroy(*object);
}

void Object::Destroy(Object* object, float seconds) {
  if (!object)
    return;
  if (seconds <= 0) {
    Destroy(object);
    return;
  }
  // The due time is on the scaled clock: 2.5 s requested at 10 s falls due at 12.5 s, and
  // FrameLoop passes the same clock to FlushDestroys.
  if (Scene* scene = SceneOf(*object))
    scene->QueueDestroy(*object, scene->engine().time().time + double(seconds));
}

void Object::DestroyImmediate(Object* object) {
  if (Scene* scene = object ? SceneOf(*object) : nullptr)
    scene->DestroyNow(*object);
}

void Object::DontDestroyOnLoad(Object* object) {
  if (!object)
    return;
  GameObject* gameObject = dynamic_cast<GameObject*>(object);
  if (auto* component = dynamic_cast<Component*>(object))
    gameObject = &component->gameObject();
  // Set on the root because a child is owned through its parent and could not survive alone.
  if (gameObject)
    gameObject->transform().root().gameObject()._dontDestroyOnLoad = true;
}

GameObject& Object::Instantiate(const GameObject& original) {
  return ObjectCopier::Copy(original, nullptr, false).root;
}

GameObject& Object::Instantiate(const GameObject& original, Transform* parent,
                                bool worldPositionStays) {
  return ObjectCopier::Copy(original, parent, worldPositionStays).root;
}

Component& Object::InstantiateOwnerOf(const Component& component) {
  // The whole game object is copied, then the map of originals to copies gives the matching
  // component. There is no entry if the component's type is not registered, and a reference return
  // leaves no way to report that.
  ObjectCopier::Result copy = ObjectCopier::Copy(component.gameObject(), nullptr, false);
  if (Object* counterpart = copy.CopyOf(component))
    return static_cast<Component&>(*counterpart);
  Debug::LogError("Object: Instantiate cannot return a copy of a component that was not copied");
  std::abort();
}

void Object::VisitSceneObjects(bool includeInactive, ObjectVisit visit, void* context) {
  VisitSceneObjects(CurrentScene(), includeInactive, visit, context);
}

Scene& Object::CurrentScene() {
  return Engine::current().scene();
}

void Object::VisitSceneObjects(Scene& scene, bool includeInactive, ObjectVisit visit,
                               void* context) {
  // Roots are few; index them so a visit that creates roots does not break the walk.
  for (size_t i = 0; i < scene.roots().size(); ++i) {
    GameObject& root = *scene.roots()[i];
    if (root._destroying || (!includeInactive && !root.activeSelf()))
      continue;
    if (VisitFrom(root, includeInactive, visit, context))
      return;
  }
}

}  // namespace engine
