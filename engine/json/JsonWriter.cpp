#include "engine/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace engine {

Json JsonFloat(float value) {
  if (!std::isfinite(value))
    return Json(nullptr);
  // The shortest decimal that names this float, taken as the double the reader will parse.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double widened = value;
  double shortest = 0;
  const auto parsed = std::from_chars(text, written.ptr, shortest);
  // Rounding that decimal to a double and then to a float could land on a neighbour in rare
  // halfway cases; the exact widening is always safe.
  if (parsed.ec == std::errc() && static_cast<float>(shortest) == value)
    widened = shortest;
  return Json(widened);
}

}  // namespace engine
