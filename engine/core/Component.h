#pragma once
// Component: something attached to a GameObject. Behaviour adds the enabled switch;
// MonoBehaviour adds the lifecycle callbacks and routines (see MonoBehaviour.h).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class FieldVisitor;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  const std::string& name() const override;  // the game object's name
  void SetName(std::string name) override;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Authored fields ("set in the scene"): one declaration per component, used to copy it on
  // Instantiate, to load it from templates and to dump it. Default: none.
  virtual void Fields(FieldVisitor& visitor);
  // The registered type name (see ComponentRegistry); "" for an unregistered type.
  virtual std::string_view TypeName() const;
  // Copies the authored fields from `source`, a component of the same type (Instantiate).
  void CopyFieldsFrom(Component& source);
  // This component as a Behaviour, or null: what a dynamic_cast gives, without walking the
  // class hierarchy (scene walks ask it of every component).
  virtual Behaviour* AsBehaviour() { return nullptr; }

 protected:
  Component();

 private:
  friend class GameObject;
  friend class Scene;
  friend class ObjectCopier;
  friend class Behaviour;
  friend class MonoBehaviour;
  GameObject* _gameObject = nullptr;  // null only for a component made outside any object
};

}  // namespace engine

// The templates above need GameObject; they are defined there.
#include "engine/core/GameObject.h"
