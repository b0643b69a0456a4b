#pragma once
// JsonReader: the visitor that reads the members of a JSON object into a record's fields.
//
// Rules:
// - Only members present are read; a field without a member keeps its value.
// - The first member of the wrong type (or out of range) stops the read with an error naming
//   its path ("steps[2].level"); fields read before it may have changed, so callers read into a
//   copy.
// - Integers must be JSON integers within the field's range; floats take any number, and null
//   as NaN (what the writer makes of NaN); a vector is replaced by the array's elements; a
//   std::optional takes null as empty and anything else as its value.
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "engine/json/JsonWriter.h"

namespace engine {

class JsonReader {
 public:
  JsonReader(const Json& object, const std::string& path, std::string& error)
      : _object(object), _path(path), _error(error) {}

  template <class F>
  void operator()(std::string_view name, F& field) {
    if (!_error.empty())
      return;
    const auto member = _object.find(name);
    if (member == _object.end())
      return;
    ReadValue(*member, field, _path.empty() ? std::string(name) : _path + "." + std::string(name),
              _error);
  }

  // False with `error` set when `value` does not fit `field`.
  template <class F>
  static bool ReadValue(const Json& value, F& field, const std::string& path, std::string& error);

  template <JsonRecord R>
  static bool ReadRecord(const Json& value, R& record, const std::string& path, std::string& error);

 private:
  static bool Refuse(const std::string& path, std::string_view expected, const Json& value,
                     std::string& error);
  static bool OutOfRange(const std::string& path, const Json& value, std::string& error);

  template <class I>
  static bool ReadInteger(const Json& value, I& field, const std::string& path, std::string& error);

  template <class>
  static constexpr bool Unsupported = false;

  const Json& _object;
  const std::string& _path;
  std::string& _error;
};

template <class I>
bool JsonReader::ReadInteger(const Json& value, I& field, const std::string& path,
                             std::string& error) {
  if (!value.is_number_integer())
    return Refuse(path, "an integer", value, error);
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    if (n > static_cast<uint64_t>(std::numeric_limits<I>::max()))
      return OutOfRange(path, value, error);
    field = static_cast<I>(n);
    return true;
  }
  const auto n = value.get<int64_t>();
  if constexpr (std::is_unsigned_v<I>) {
    if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<I>::max()))
      return OutOfRange(path, value, error);
  } else {
    if (n < std::numeric_limits<I>::min() || n > std::numeric_limits<I>::max())
      return OutOfRange(path, value, error);
  }
  field = static_cast<I>(n);
  return true;
}

template <class F>
bool JsonReader::ReadValue(const Json& value, F& field, const std::string& path,
                           std::string& error) {
  if constexpr (std::is_same_v<F, Json>) {
    field = value;
    return true;
  } else if constexpr (std::is_same_v<F, bool>) {
    if (!value.is_boolean())
      return Refuse(path, "a boolean", value, error);
    field = value.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<F>) {
    std::underlying_type_t<F> raw{};
    if (!ReadInteger(value, raw, path, error))
      return false;
    field = static_cast<F>(raw);
    return true;
  } else if constexpr (std::is_integral_v<F>) {
    return ReadInteger(value, field, path, error);
  } else if constexpr (std::is_floating_point_v<F>) {
    if (value.is_null()) {
      field = std::numeric_limits<F>::quiet_NaN();
      return true;
    }
    if (!value.is_number())
      return Refuse(path, "a number", value, error);
    field = static_cast<F>(value.get<double>());
    return true;
  } else if constexpr (std::is_same_v<F, std::string>) {
    if (!value.is_string())
      return Refuse(path, "a string", value, error);
    field = value.get<std::string>();
    return true;
  } else if constexpr (IsOptional<F>::value) {
    if (value.is_null()) {
      field.reset();
      return true;
    }
    typename F::value_type inner{};
    if (!ReadValue(value, inner, path, error))
      return false;
    field = std::move(inner);
    return true;
  } else if constexpr (IsVector<F>::value) {
    if (!value.is_array())
      return Refuse(path, "an array", value, error);
    F elements;
    elements.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      typename F::value_type element{};
      if (!ReadValue(value[i], element, path + "[" + std::to_string(i) + "]", error))
        return false;
      elements.push_back(std::move(element));
    }
    field = std::move(elements);
    return true;
  } else if constexpr (JsonRecord<F>) {
    return ReadRecord(value, field, path, error);
  } else {
    static_assert(Unsupported<F>, "JsonUtility: unsupported field type");
  }
}

template <JsonRecord R>
bool JsonReader::ReadRecord(const Json& value, R& record, const std::string& path,
                            std::string& error) {
  if (!value.is_object())
    return Refuse(path, "an object", value, error);
  JsonReader reader(value, path, error);
  record.Fields(reader);
  if (!error.empty())
    return false;
  if constexpr (HasOnAfterDeserialize<R>)
    record.OnAfterDeserialize();
  return true;
}

}  // namespace engine
