#pragma once
// JsonWriter: the visitor that writes a record's fields as members of a JSON object.
//
// Rules:
// - Members appear in the order Fields names them.
// - Floats are written in the shortest form that reads back to the same float ("0.1", not
//   "0.10000000149011612"); NaN and infinities become null (JSON has no such numbers).
// - Nested records run their OnBeforeSerialize on a copy, like the outermost one.
// - An empty std::optional field is left out (an empty one inside a vector is written as null).
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace engine {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The JSON number for `value` that reads back as exactly `value`.
Json JsonFloat(float value);

class JsonWriter {
 public:
  explicit JsonWriter(Json& object) : _object(object) {}

  template <class F>
  void operator()(std::string_view name, const F& field) {
    if constexpr (IsOptional<F>::value) {
      if (!field)
        return;
    }
    _object[std::string(name)] = ToValue(field);
  }

  template <class F>
  static Json ToValue(const F& field);

  template <JsonRecord R>
  static Json WriteRecord(const R& record);

 private:
  template <class>
  static constexpr bool Unsupported = false;

  Json& _object;
};

template <class F>
Json JsonWriter::ToValue(const F& field) {
  if constexpr (std::is_same_v<F, Json>) {
    return field;
  } else if constexpr (std::is_same_v<F, bool>) {
    return Json(field);
  } else if constexpr (std::is_enum_v<F>) {
    return Json(static_cast<std::underlying_type_t<F>>(field));
  } else if constexpr (std::is_integral_v<F>) {
    if constexpr (std::is_signed_v<F>)
      return Json(static_cast<int64_t>(field));
    else
      return Json(static_cast<uint64_t>(field));
  } else if constexpr (std::is_same_v<F, float>) {
    return JsonFloat(field);
  } else if constexpr (std::is_same_v<F, double>) {
    return Json(field);
  } else if constexpr (std::is_same_v<F, std::string>) {
    return Json(field);
  } else if constexpr (IsOptional<F>::value) {
    return field ? ToValue(*field) : Json(nullptr);
  } else if constexpr (IsVector<F>::value) {
    Json array = Json::array();
    for (const auto& element : field)
      array.push_back(ToValue<typename F::value_type>(element));
    return array;
  } else if constexpr (JsonRecord<F>) {
    return WriteRecord(field);
  } else {
    static_assert(Unsupported<F>, "JsonUtility: unsupported field type");
  }
}

template <JsonRecord R>
Json JsonWriter::WriteRecord(const R& record) {
  Json object = Json::object();
  JsonWriter writer(object);
  if constexpr (HasOnBeforeSerialize<R>) {
    static_assert(std::is_copy_constructible_v<R>,
                  "JsonUtility: a record with OnBeforeSerialize must be copyable");
    R copy = record;
    copy.OnBeforeSerialize();
    copy.Fields(writer);
  } else {
    // Fields is not const, but the writer only reads the fields it is handed.
    const_cast<R&>(record).Fields(writer);
  }
  return object;
}

}  // namespace engine
