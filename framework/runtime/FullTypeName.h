#pragma once
// FullTypeName: the readable C++ name of a type, namespaces included ("mygame::LevelTimer").
#include <string>
#include <typeinfo>

namespace framework {

std::string FullTypeName(const std::type_info& type);

template <class T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}

}  // namespace framework
