#include "framework/stats/CustomStatException.h"

#include <fmt/format.h>

#include "framework/stats/StatTypeName.h"

namespace framework {

CustomStatException::CustomStatException(std::type_index type)
    : _message(fmt::format("Given Type: {0} is NOT numerical", StatTypeName(type))) {}

}  // namespace framework
