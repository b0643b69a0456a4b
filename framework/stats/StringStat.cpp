#include "framework/stats/StringStat.h"

namespace framework {

void StringStat::Reconstruct(const std::string& value) {
  (void)value;
}

void StringStat::ReadValue(void* value) const {
  *static_cast<std::string*>(value) = _current;
}

bool StringStat::WriteValue(const void* value) {
  return Change(_current, *static_cast<const std::string*>(value));
}

}  // namespace framework
