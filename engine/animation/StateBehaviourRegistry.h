#pragma once
// StateBehaviourRegistry: StateMachineBehaviour factories by type name, for animator controllers.
//
//   // in StepSounds.cpp, at namespace scope:
//   SC_REGISTER_STATE_BEHAVIOUR(mygame::StepSounds);  // "StepSounds"
//
// Rules:
// - As ComponentRegistry: the name drops namespaces, belongs to one type, and registration runs
//   at static initialisation from the type's own .cpp.
// - Create reads the authored fields into the new behaviour (JsonUtility's rules, plus unknown
//   members refused); on a problem it returns null with "field 'x': ..." in `error`.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/animation/JsonMembers.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/json/JsonReader.h"

namespace engine {

class StateBehaviourRegistry {
 public:
  using Factory = std::unique_ptr<StateMachineBehaviour> (*)(const Json& fields,
                                                             std::string& error);

  template <class T>
  static bool Register(std::string_view name) {
    return Register(name, typeid(T), &Make<T>);
  }
  static bool Register(std::string_view name, const std::type_info& type, Factory factory);

  // A new behaviour of the named type with `fields` read in; null when the name is not
  // registered or the fields do not fit ("'X' is not a registered state behaviour").
  [[nodiscard]] static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name,
                                                                     const Json& fields,
                                                                     std::string& error);
  static bool Contains(std::string_view name);
  static std::vector<std::string> Names();  // sorted

 private:
  template <class T>
  static std::unique_ptr<StateMachineBehaviour> Make(const Json& fields, std::string& error) {
    auto behaviour = std::make_unique<T>();
    if (!fields.is_object() && !fields.is_null()) {
      error = "field 'fields': expected an object, found " + std::string(fields.type_name());
      return nullptr;
    }
    if constexpr (JsonRecord<T>) {
      if (fields.is_object()) {
        error = JsonMembers::FindUnknown(fields, *behaviour, "fields");
        if (!error.empty() || !JsonReader::ReadRecord(fields, *behaviour, "fields", error))
          return nullptr;
      }
    } else if (fields.is_object() && !fields.empty()) {
      error = "field 'fields." + fields.begin().key() + "': unknown field";
      return nullptr;
    }
    return behaviour;
  }
};

}  // namespace engine

#define SC_REGISTER_STATE_BEHAVIOUR_JOIN2(a, b) a##b
#define SC_REGISTER_STATE_BEHAVIOUR_JOIN(a, b) SC_REGISTER_STATE_BEHAVIOUR_JOIN2(a, b)
#define SC_REGISTER_STATE_BEHAVIOUR(Type)                                                          \
  [[maybe_unused]] static const bool SC_REGISTER_STATE_BEHAVIOUR_JOIN(scStateBehaviourRegistered_, \
                                                                      __COUNTER__) =               \
      ::engine::StateBehaviourRegistry::Register<Type>(#Type)
