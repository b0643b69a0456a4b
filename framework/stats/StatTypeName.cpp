#include "framework/stats/StatTypeName.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/time/DateTime.h"

namespace framework {

namespace {

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}

}  // namespace

std::string StatTypeName(std::type_index type) {
  if (type == typeid(int32_t))
    return "Int32";
  if (type == typeid(int64_t))
    return "Int64";
  if (type == typeid(float))
    return "Single";
  if (type == typeid(double))
    return "Double";
  if (type == typeid(bool))
    return "Boolean";
  if (type == typeid(std::string))
    return "String";
  if (type == typeid(engine::DateTime))
    return "DateTime";
  return Demangle(type.name());
}

}  // namespace framework
