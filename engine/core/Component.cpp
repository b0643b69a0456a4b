/*
 * Supplies the defaults components share: name and transform come from the owning game object, the
 * type name from the registry.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/Transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
  // The component must have an owner here; name() and SetName also work without one.
  return _gameObject->transform();
}

const std::string& Component::name() const {
  static const std::string detached;
  return _gameObject ? _gameObject->name() : detached;
}

void Component::SetName(std::string name) {
  if (_gameObject)
    _gameObject->SetName(std::move(name));
}

void Component::Fields(FieldVisitor& visitor) {
  (void)visitor;
}

std::string_view Component::TypeName() const {
  // typeid of *this yields the most derived type, so subclasses need no override.
  return ComponentRegistry::NameOf(typeid(*this));
}

void Component::CopyFieldsFrom(Component& source) {
  if (&source == this)
    return;
  ObjectCopier::CopyFields(source, *this, {});
}

}  // namespace engine
