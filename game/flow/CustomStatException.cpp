/*
 * Formats the message at construction, so what() only hands out stored text.
 */
#include "game/flow/CustomStatException.h"

#include <fmt/format.h>

#include "game/flow/StatTypeName.h"

namespace game {

CustomStatException::CustomStatException(std::type_index type)
    : _message(fmt::format("Given Type: {0} is NOT numerical", StatTypeName(type))) {}

}  // namespace game
