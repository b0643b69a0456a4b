#pragma once
// ScientificFloatFormatter: turns a large number into the text a label shows.
#include <functional>
#include <string>

namespace game {

class ScientificFloat;

using ScientificFloatFormatter = std::function<std::string(const ScientificFloat&)>;

}  // namespace game
