#include "engine/json/JsonUtility.h"

#include "engine/log/Debug.h"

namespace engine {

bool JsonUtility::Parse(std::string_view text, Json& value, std::string& error) {
  try {
    value = Json::parse(text);
    return true;
  } catch (const Json::exception& e) {
    error = std::string("cannot parse JSON: ") + e.what();
    return false;
  }
}

void JsonUtility::LogRefused(const std::string& error) {
  Debug::LogError("JsonUtility: " + error);
}

std::string JsonUtility::Dump(const Json& value, bool pretty) {
  // Text that is not UTF-8 is written with replacement characters instead of throwing.
  return value.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
