#pragma once
// WWWForm: the fields of a URL-encoded form POST, in the order they were added.
//
// Rules: names and values are kept as given; Encode() URL-encodes each through libcurl and joins
// them as name=value pairs with "&" (never concatenated unescaped). Numbers are written by the
// caller in the form the receiver expects (culture-invariant decimal).
#include <string>
#include <utility>
#include <vector>

namespace engine {

class WWWForm {
 public:
  void AddField(std::string name, std::string value);
  const std::vector<std::pair<std::string, std::string>>& fields() const { return _fields; }
  // The value of the first field with this name, or null.
  const std::string* Find(const std::string& name) const;
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> _fields;
};

}  // namespace engine
