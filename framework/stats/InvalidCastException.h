#pragma once
// InvalidCastException: a value or stat asked for as a type it does not hold (C#'s
// InvalidCastException). Derives from std::bad_cast so generic cast handlers catch it too.
#include <string>
#include <typeindex>
#include <typeinfo>

namespace framework {

class InvalidCastException : public std::bad_cast {
 public:
  explicit InvalidCastException(std::string message) : _message(std::move(message)) {}
  const char* what() const noexcept override { return _message.c_str(); }

  // "Specified cast is not valid: the stat holds Int32, not Int64"
  static InvalidCastException WrongStatType(std::type_index held, std::type_index asked);
  // "Unable to cast object of type 'framework::FloatStat' to type 'framework::IntStat'."
  static InvalidCastException WrongClass(std::type_index actual, std::type_index wanted);

 private:
  std::string _message;
};

}  // namespace framework
