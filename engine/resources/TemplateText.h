#pragma once
// TemplateText: the text layout of template files, as a designer would write them by hand.
//
// Rules:
// - Objects and arrays open one member per line, indented by two spaces; empty ones are {} / [].
// - An array of at most kInlineNumbers numbers (a vector, a quaternion, a colour) stays on one
//   line: "position": [0, 1.5, 0].
// - Numbers are written in the shortest text that reads back to the same double (JsonFloat
//   values, floats' shortest decimals, stay short); whole ones without ".0".
#include <string>

#include "engine/json/JsonUtility.h"

namespace engine {

class TemplateText {
 public:
  static constexpr size_t kInlineNumbers = 4;

  static std::string Format(const Json& value);
};

}  // namespace engine
