#pragma once
// JSON checks shared by the service's readers of its settings and fault files.
#include <nlohmann/json.hpp>

namespace tools {

// An integer of either signedness; a float with an integral value is not one.
inline bool IsInteger(const nlohmann::json& value) {
  return value.is_number_integer() || value.is_number_unsigned();
}

}  // namespace tools
