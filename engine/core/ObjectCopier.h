#pragma once
// ObjectCopier: Instantiate's engine: copies a game object's hierarchy and its components'
// authored fields, remapping references into the copied hierarchy onto the copies.
//
// Rules:
// - Copied: names, active flags, layer, tag, local transforms, enabled switches, and every
//   component whose type is registered (ComponentRegistry), through its Fields declaration.
//   An unregistered component is skipped with an error naming its type.
// - A Ref that points into the original hierarchy points at the matching copy; one that points
//   elsewhere is kept as it is.
// - The copy is built detached and without callbacks; once it is placed, an active copy gets
//   Awake and OnEnable like any newly activated hierarchy.
#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine {

class ObjectCopier {
 public:
  using CopyMap = std::unordered_map<const Object*, Object*>;
  struct Result {
    GameObject& root;
    CopyMap copies;  // original -> copy, for game objects, transforms and copied components
    Object* CopyOf(const Object& original) const;
  };

  static Result Copy(const GameObject& original, Transform* parent, bool worldPositionStays);
  // Copies `from`'s fields into `to` (same type), remapping references through `copies`.
  static void CopyFields(Component& from, Component& to, const CopyMap& copies);

 private:
  struct Pair {
    Component* from;
    Component* to;
  };
  static std::unique_ptr<GameObject> CopyTree(const GameObject& original, Scene& scene,
                                              CopyMap& copies, std::vector<Pair>& pairs);
};

}  // namespace engine
