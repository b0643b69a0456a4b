#include "engine/json/JsonUtility.h"

#include "engine/log/Debug.h"

namespace engine {
namespace {

// Whether the arrays and objects in `text` nest at most `maxDepth` deep; brackets inside strings
// do not count. Looked at before parsing, as the parsed value is what recurses.
bool NestsWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

Json JsonUtility::ParseOrDiscard(std::string_view text) {
  if (!NestsWithin(text, MaxDepth))
    return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

bool JsonUtility::Parse(std::string_view text, Json& value, std::string& error) {
  if (!NestsWithin(text, MaxDepth)) {
    error = "cannot parse JSON: nested more than " + std::to_string(MaxDepth) + " deep";
    return false;
  }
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
