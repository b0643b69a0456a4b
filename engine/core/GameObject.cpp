#include "engine/core/GameObject.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
  _transform.reset(new Transform());
  _transform->_gameObject = this;
}

GameObject::~GameObject() {
  // Components go first (newest first), then the transform with the children it owns.
  while (!_components.empty()) {
    // Taken out of the list before it is freed, so its destructor does not find itself among the
    // components.
    std::unique_ptr<Component> last = std::move(_components.back());
    _components.pop_back();
    last.reset();
  }
  _transform.reset();
}

GameObject& GameObject::Create(std::string name) {
  Scene& scene = Engine::current().scene();
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject& created = *object;
  scene.Attach(std::move(object), nullptr);
  return created;
}

GameObject& GameObject::Create(std::string name, Transform& parent) {
  Scene& scene = parent.gameObject().scene();
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject& created = *object;
  scene.Attach(std::move(object), &parent);
  return created;
}

Scene& GameObject::scene() const {
  return *_scene;
}

bool GameObject::activeInHierarchy() const {
  // An ancestor under destruction counts as inactive too, whatever its own flag says.
  for (const GameObject* object = this; object; object = object->parentObject())
    if (!object->_activeSelf || object->_destroying)
      return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active)
    return;
  const bool wasActive = activeInHierarchy();
  _activeSelf = active;
  if (_scene)
    _scene->StructureChanged();
  const bool isActive = activeInHierarchy();
  if (wasActive == isActive || isTemplate())
    return;
  if (isActive)
    _scene->Activate(*this);
  else
    _scene->Deactivate(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) {
    Debug::LogError("GameObject: AddComponent on '" + name() + "' was given no component");
    std::abort();
  }
  Component& added = *component;
  component->_gameObject = this;
  _components.push_back(std::move(component));
  if (_scene)
    _scene->StructureChanged();
  if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&added);
      behaviour && !isTemplate() && activeInHierarchy())
    _scene->AwakeAndEnable(*behaviour);
  return added;
}

Component& GameObject::transformComponent() const {
  return *_transform;
}

const std::vector<std::unique_ptr<GameObject>>& GameObject::children() const {
  return _transform->_children;
}

GameObject* GameObject::parentObject() const {
  return _transform->_parent ? &_transform->_parent->gameObject() : nullptr;
}

}  // namespace engine
