#pragma once
// MethodRegistry: component methods callable by name, for authored events (Unity's
// SendMessage, restricted to what was registered).
//
//   // in Chewer.cpp, at namespace scope:
//   SC_REGISTER_METHOD(mygame::Chewer, FoodOnMouth);  // "Chewer.FoodOnMouth"
//
// Rules:
// - A registered method is `void Method()`, public; the type part of its name drops the
//   namespaces, as component names do. One name belongs to one type: registering another type
//   under it logs an error and fails; the same type again is harmless.
// - Invoke(target, "FoodOnMouth") calls the method on every component of `target` that has a
//   method registered under that name (a base's registration serves derived types), once per
//   component, in attach order; "Type.Method" restricts it to that registration. It returns the
//   number of calls; 0 means nothing answered (the caller reports it).
// - Handlers may add, remove or destroy components while Invoke runs: it walks a snapshot and
//   skips what is gone.
// - Registration runs at static initialisation; see ComponentRegistry.h for the linking trap.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class MethodRegistry {
 public:
  // Calls the method when the component is of the registered type; false when it is not.
  using Call = std::function<bool(Component&)>;

  template <class T>
  static bool Register(std::string_view typeName, std::string_view method, void (*call)(T&)) {
    return Register(typeName, method, typeid(T), [call](Component& component) {
      T* typed = dynamic_cast<T*>(&component);
      if (!typed)
        return false;
      call(*typed);
      return true;
    });
  }
  static bool Register(std::string_view typeName, std::string_view method,
                       const std::type_info& type, Call call);

  static int Invoke(GameObject& target, std::string_view method);
  static bool Contains(std::string_view qualifiedName);  // "Type.Method"
  static std::vector<std::string> Names();               // sorted
};

}  // namespace engine

#define SC_REGISTER_METHOD_JOIN2(a, b) a##b
#define SC_REGISTER_METHOD_JOIN(a, b) SC_REGISTER_METHOD_JOIN2(a, b)
#define SC_REGISTER_METHOD(Type, Method)                                                         \
  [[maybe_unused]] static const bool SC_REGISTER_METHOD_JOIN(scMethodRegistered_, __COUNTER__) = \
      ::engine::MethodRegistry::Register<Type>(#Type, #Method, [](Type& self) { self.Method(); })
