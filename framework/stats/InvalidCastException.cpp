#include "framework/stats/InvalidCastException.h"

#include <fmt/format.h>

#include "framework/stats/StatTypeName.h"

namespace framework {

InvalidCastException InvalidCastException::WrongStatType(std::type_index held,
                                                         std::type_index asked) {
  return InvalidCastException(
      fmt::format("Specified cast is not valid: the stat holds {0}, not {1}", StatTypeName(held),
                  StatTypeName(asked)));
}

InvalidCastException InvalidCastException::WrongClass(std::type_index actual,
                                                      std::type_index wanted) {
  return InvalidCastException(fmt::format("Unable to cast object of type '{0}' to type '{1}'.",
                                          StatTypeName(actual), StatTypeName(wanted)));
}

}  // namespace framework
