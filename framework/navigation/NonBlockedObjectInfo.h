#pragma once
// NonBlockedObjectInfo: an interface element that BlackenManager lifts above the dim while a
// popup or overlay of one of its content types is shown.
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace framework {

struct NonBlockedObjectInfo {
  engine::Ref<engine::GameObject> Object;
  // The element's parent when the manager was created; recorded then, not authored.
  engine::Ref<engine::Transform> OriginalParent;
  std::vector<std::string> ContentTypes;

  void Fields(engine::FieldVisitor& f) {
    f("Object", Object);
    f("ContentTypes", ContentTypes);
  }
};

}  // namespace framework
