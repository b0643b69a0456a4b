/*
 * Searches front to back for an exact, case-sensitive match; an empty list contains nothing.
 */
#include "framework/navigation/ListContainer.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"

namespace framework {

bool ListContainer::Contains(const std::string& contentType) const {
  return std::find(List.begin(), List.end(), contentType) != List.end();
}

void ListContainer::Fields(engine::FieldVisitor& f) {
  f("List", List);
}

}  // namespace framework
