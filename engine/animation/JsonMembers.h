#pragma once
// JsonMembers: finds members of a JSON object that no field of a record declares (JsonUtility
// ignores them; authored animation data refuses them so that a misspelt field is reported).
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonReader.h"

namespace engine {

class JsonMembers {
 public:
  // "" when every member (nested records and arrays of them included) is declared, else
  // "field 'layers[0].sates': unknown field" for the first one.
  template <JsonRecord R>
  static std::string FindUnknown(const Json& value, R& record, const std::string& path = "");

  // The visitor side: records call it from their Fields.
  template <class F>
  void operator()(std::string_view name, F& field) {
    _declared.emplace_back(name);
    const auto member = _object.find(name);
    if (member != _object.end() && _error.empty())
      Check(*member, field, Join(_path, name), _error);
  }

 private:
  JsonMembers(const Json& object, const std::string& path, std::string& error)
      : _object(object), _path(path), _error(error) {}

  static std::string Join(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
  }
  template <class F>
  static void Check(const Json& value, F& field, const std::string& path, std::string& error) {
    if constexpr (IsOptional<F>::value) {
      typename F::value_type inner{};
      if (!value.is_null())
        Check(value, inner, path, error);
    } else if constexpr (IsVector<F>::value) {
      if (value.is_array())
        for (size_t i = 0; i < value.size() && error.empty(); ++i) {
          typename F::value_type element{};
          Check(value[i], element, path + "[" + std::to_string(i) + "]", error);
        }
    } else if constexpr (JsonRecord<F> && !std::is_same_v<F, Json>) {
      if (value.is_object())
        error = FindUnknown(value, field, path);
    }
  }
  void Finish() {
    if (!_error.empty())
      return;
    for (const auto& [key, member] : _object.items()) {
      bool known = false;
      for (const std::string& name : _declared)
        known = known || name == key;
      if (!known) {
        _error = "field '" + Join(_path, key) + "': unknown field";
        return;
      }
    }
  }

  const Json& _object;
  const std::string& _path;
  std::string& _error;
  std::vector<std::string> _declared;
};

template <JsonRecord R>
std::string JsonMembers::FindUnknown(const Json& value, R& record, const std::string& path) {
  std::string error;
  if (!value.is_object())
    return error;
  JsonMembers members(value, path, error);
  record.Fields(members);
  members.Finish();
  return error;
}

}  // namespace engine
