#include "engine/resources/TemplateText.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Inline(const Json& array) {
  return array.size() <= TemplateText::kInlineNumbers &&
         std::all_of(array.begin(), array.end(), [](const Json& v) { return v.is_number(); });
}

// A whole float as a designer writes it ("0", not "0.0"); it reads back as the same number.
std::string Scalar(const Json& value) {
  if (value.is_number_float()) {
    const double v = value.get<double>();
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15 &&
        !(v == 0 && std::signbit(v)))
      return std::to_string(static_cast<int64_t>(v));
  }
  return value.dump();
}

void Write(const Json& value, int indent, std::string& out) {
  const bool object = value.is_object();
  if ((!object && !value.is_array()) || value.empty()) {
    out += Scalar(value);
    return;
  }
  if (!object && Inline(value)) {
    out += '[';
    for (size_t i = 0; i < value.size(); ++i)
      out += (i ? ", " : "") + Scalar(value[i]);
    out += ']';
    return;
  }
  const std::string inner(size_t(indent + 2), ' ');
  out += object ? "{\n" : "[\n";
  bool first = true;
  for (const auto& item : value.items()) {
    out += first ? "" : ",\n";
    first = false;
    out += inner;
    if (object)
      out += Json(item.key()).dump() + ": ";
    Write(item.value(), indent + 2, out);
  }
  out += "\n" + std::string(size_t(indent), ' ') + (object ? "}" : "]");
}

}  // namespace

std::string TemplateText::Format(const Json& value) {
  std::string out;
  Write(value, 0, out);
  return out;
}

}  // namespace engine
