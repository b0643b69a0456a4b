#include "framework/analytics/EventParamText.h"

#include <fmt/format.h>

#include <iterator>
#include <type_traits>
#include <variant>

#include "framework/service/KesGmHelper.h"

namespace framework {

std::string EventParamText(const sdk::ParamValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return "";
        else if constexpr (std::is_same_v<V, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_same_v<V, int64_t>)
          return std::to_string(v);
        else if constexpr (std::is_same_v<V, double>)
          return KesGmHelper::NumberText(v);
        else
          return v;
      },
      value);
}

void AppendEventParamText(std::string& out, const sdk::ParamValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value))
    out += *text;
  else if (const int64_t* whole = std::get_if<int64_t>(&value))
    out += fmt::format_int(*whole).c_str();
  else
    out += EventParamText(value);
}

}  // namespace framework
