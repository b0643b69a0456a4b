#pragma once
// JsonText: pieces of compact JSON text appended to a string, byte for byte as
// nlohmann::json::dump() writes them, for events whose payload is built without a JSON tree.
//
// Rules:
// - A string is written quoted; text that needs no escape is copied as is, anything else
//   (quotes, backslashes, control or non-ASCII bytes) goes through nlohmann's own escaping,
//   which also throws on invalid UTF-8 as dump() does.
// - Real numbers are written by nlohmann's serializer (shortest form, "1.0" for whole values).
#include <string>
#include <string_view>

namespace sdk {

void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonNumber(std::string& out, double value);

}  // namespace sdk
