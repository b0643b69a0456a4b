#pragma once
// JsonUtility: records to and from JSON text by field name (Unity's JsonUtility).
//
// A record declares its fields once, in declaration order:
//   struct Step {
//     std::string name; int level = 0; std::vector<float> times;
//     template <class V> void Fields(V& v) { v("name", name); v("level", level); v("times", times);
//     }
//   };
// Supported field types: bool, integers, float, double, std::string, std::vector<T>, nested
// records, and nlohmann::ordered_json as is; enums travel as their integer value; std::optional<T>
// tells an absent member from an empty one (C#'s null array).
// A record may also have OnBeforeSerialize() / OnAfterDeserialize() (Unity's
// ISerializationCallbackReceiver); ToJson calls the first before writing, FromJsonOverwrite the
// second after reading. SerializableDictionary uses them for its "m_keys"/"m_values" form.
//
// Rules: members are written in declaration order; reading fills the fields present and leaves
// the others as they were; text that is not JSON, or a member of the wrong type, is refused with
// a logged error and false, and the record is left unchanged. Floats read back bit-exact; NaN
// and infinities are written as null, and null reads back into a float as NaN.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json/JsonReader.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonWriter.h"

namespace engine {

using Json = nlohmann::ordered_json;

class JsonUtility {
 public:
  template <class T>
  static std::string ToJson(const T& record, bool pretty = false);
  template <class T>
  [[nodiscard]] static bool FromJsonOverwrite(std::string_view text, T& record);
  template <class T>
  static T FromJson(std::string_view text);  // a default record when the text is refused

  // Text from outside nests arrays and objects at most this deep: reading, copying or writing a
  // deeper value recurses as deep, so it is refused as unreadable.
  static constexpr int MaxDepth = 256;
  // `text` parsed; a discarded value when it is not JSON or nests deeper than MaxDepth.
  static Json ParseOrDiscard(std::string_view text);

  template <class T>
  static Json ToJsonValue(const T& record);
  template <class T>
  [[nodiscard]] static bool FromJsonValue(const Json& value, T& record, std::string& error);

 private:
  // Parses `text`; false with the parser's message in `error`.
  static bool Parse(std::string_view text, Json& value, std::string& error);
  static void LogRefused(const std::string& error);
  static std::string Dump(const Json& value, bool pretty);
};

// Errors from FromJsonValue name the place: "field 'steps[2].level': expected an integer, found
// string". FromJsonOverwrite logs them as "JsonUtility: " + that text.

template <class T>
std::string JsonUtility::ToJson(const T& record, bool pretty) {
  return Dump(ToJsonValue(record), pretty);
}

template <class T>
bool JsonUtility::FromJsonOverwrite(std::string_view text, T& record) {
  Json value;
  std::string error;
  if (!Parse(text, value, error) || !FromJsonValue(value, record, error)) {
    LogRefused(error);
    return false;
  }
  return true;
}

template <class T>
T JsonUtility::FromJson(std::string_view text) {
  T record{};
  (void)FromJsonOverwrite(text, record);
  return record;
}

template <class T>
Json JsonUtility::ToJsonValue(const T& record) {
  static_assert(JsonRecord<T>, "JsonUtility: the type has no Fields template");
  return JsonWriter::WriteRecord(record);
}

template <class T>
bool JsonUtility::FromJsonValue(const Json& value, T& record, std::string& error) {
  static_assert(JsonRecord<T>, "JsonUtility: the type has no Fields template");
  static_assert(std::is_copy_constructible_v<T>, "JsonUtility: records are read into a copy");
  error.clear();
  T copy = record;
  if (!JsonReader::ReadRecord(value, copy, "", error))
    return false;
  record = std::move(copy);
  return true;
}

}  // namespace engine
