#include "sdk/core/JsonText.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

namespace sdk {
namespace {

bool JsonTextNeedsEscape(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\';
  });
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  if (JsonTextNeedsEscape(text)) {
    out += nlohmann::json(text).dump();
    return;
  }
  const size_t at = out.size();
  out.resize(at + text.size() + 2);
  char* to = out.data() + at;
  *to = '"';
  std::memcpy(to + 1, text.data(), text.size());
  to[text.size() + 1] = '"';
}

void AppendJsonNumber(std::string& out, double value) {
  out += nlohmann::json(value).dump();
}

}  // namespace sdk
