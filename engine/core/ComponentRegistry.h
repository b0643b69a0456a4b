#pragma once
// ComponentRegistry: component factories by type name, for Instantiate and template loading.
//
//   // in Spinner.cpp, at namespace scope:
//   SC_REGISTER_COMPONENT(Spinner);        // registered as "Spinner"
//   SC_REGISTER_COMPONENT(mygame::Spinner);  // also "Spinner": the name drops the namespaces
//
// Rules:
// - A registered type must be default-constructible; Component::TypeName() returns its name.
// - A name belongs to one type: registering another type under it logs an error and fails;
//   registering the same type again is harmless.
// - Registration runs at static initialisation: put it in a .cpp that the program links for
//   another reason too (the component's own .cpp), or a static library may drop it.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  template <class T>
  static bool Register(std::string_view name) {
    return Register(name, typeid(T),
                    []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
  static bool Register(std::string_view name, const std::type_info& type, Factory factory);

  // A new component of the named type; null when the name is not registered.
  [[nodiscard]] static std::unique_ptr<Component> Create(std::string_view name);
  static bool Contains(std::string_view name);
  // The name a type is registered under; "" when it is not.
  static std::string_view NameOf(const std::type_info& type);
  // A name for messages: the registered name, else the C++ class name without its namespaces
  // ("GameObject", "Transform", an abstract base...).
  static std::string DisplayName(const std::type_info& type);
  static std::vector<std::string> Names();  // sorted
};

}  // namespace engine

#define SC_REGISTER_COMPONENT_JOIN2(a, b) a##b
#define SC_REGISTER_COMPONENT_JOIN(a, b) SC_REGISTER_COMPONENT_JOIN2(a, b)
// __COUNTER__, not __LINE__: a unity build puts several sources into one translation unit.
#define SC_REGISTER_COMPONENT(Type)                              \
  [[maybe_unused]] static const bool SC_REGISTER_COMPONENT_JOIN( \
      scComponentRegistered_, __COUNTER__) = ::engine::ComponentRegistry::Register<Type>(#Type)
