#pragma once
// StatTypeName: the name a stat type is shown with in messages ("Int32", "String", ...).
//
// The common value types carry the short names players of the stat store know from its logs
// ("Int32", "Single", "Int64", "Boolean", "String", "DateTime"); any other type shows its
// demangled C++ name.
#include <string>
#include <typeindex>

namespace framework {

std::string StatTypeName(std::type_index type);

}  // namespace framework
