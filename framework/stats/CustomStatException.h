#pragma once
// CustomStatException: a minimum or maximum asked of a type that has none (not int, float, long).
#include <exception>
#include <string>
#include <typeindex>

namespace framework {

class CustomStatException : public std::exception {
 public:
  // Message: "Given Type: {0} is NOT numerical", with the type's name (see StatTypeName).
  explicit CustomStatException(std::type_index type);
  const char* what() const noexcept override { return _message.c_str(); }

 private:
  std::string _message;
};

}  // namespace framework
