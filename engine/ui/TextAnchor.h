#pragma once
// TextAnchor: where a text block sits: in a UI label's rectangle, or on a 3D text's origin.
// Values run row by row from the upper left, so value % 3 is the column and value / 3 the row.
#include "engine/core/FieldVisitor.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

inline constexpr EnumName kTextAnchorNames[] = {
    {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
    {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
    {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
constexpr EnumNames FieldEnumNames(TextAnchor) {
  return {kTextAnchorNames};
}

}  // namespace engine
