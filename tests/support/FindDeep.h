#pragma once
// FindDeep: the first transform named `name` at or below `from`, depth first; null if none.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace sc::test {

inline engine::Transform* FindDeep(engine::Transform& from, std::string_view name) {
  if (from.gameObject().name() == name)
    return &from;
  for (int i = 0; i < from.childCount(); ++i)
    if (engine::Transform* found = FindDeep(from.GetChild(i), name))
      return found;
  return nullptr;
}

}  // namespace sc::test
