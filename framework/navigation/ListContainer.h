#pragma once
// ListContainer: a list of content types as one authored value (a blacklist entry, the
// no-duplicate list).
#include <string>
#include <utility>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace framework {

class ListContainer {
 public:
  ListContainer() = default;
  explicit ListContainer(std::vector<std::string> list) : List(std::move(list)) {}

  bool Contains(const std::string& contentType) const;
  void Fields(engine::FieldVisitor& f);
  bool operator==(const ListContainer&) const = default;

  std::vector<std::string> List;
};

}  // namespace framework
