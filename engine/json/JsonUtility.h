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
// records, and nlohmann::ordered_json as is.
// A record may also have OnBeforeSerialize() / OnAfterDeserialize() (Unity's
// ISerializationCallbackReceiver); ToJson calls the first before writing, FromJsonOverwrite the
// second after reading. SerializableDictionary uses them for its "m_keys"/"m_values" form.
//
// Rules: members are written in declaration order; reading fills the fields present and leaves
// the others as they were; text that is not JSON, or a member of the wrong type, is refused with
// a logged error and false, and the record is left unchanged.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

  template <class T>
  static Json ToJsonValue(const T& record);
  template <class T>
  [[nodiscard]] static bool FromJsonValue(const Json& value, T& record, std::string& error);
};

}  // namespace engine
