#pragma once
// JsonRecord: what makes a type a record for JsonUtility, and its optional serialization hooks.
//
// Rules:
// - A record has `template <class V> void Fields(V& v)` calling `v("name", field)` per field.
// - OnBeforeSerialize() runs on a copy of the record before writing (the caller's record is
//   const); OnAfterDeserialize() runs after a successful read, before the result is kept.
#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// Stands in for a visitor when testing whether a type declares Fields.
struct JsonFieldProbe {
  template <class N, class F>
  void operator()(N&&, F&) {}
};

template <class T>
concept JsonRecord = requires(T& record, JsonFieldProbe& visitor) {
  record.Fields(visitor);
};

template <class T>
concept HasOnBeforeSerialize = requires(T& record) {
  record.OnBeforeSerialize();
};

template <class T>
concept HasOnAfterDeserialize = requires(T& record) {
  record.OnAfterDeserialize();
};

}  // namespace engine
