#pragma once
// ObjectCopier: Instantiate's engine: copies a game object's hierarchy and its components'
// authored fields, remapping references into the copied hierarchy onto the copies. Also builds
// detached objects: hierarchies outside every scene, as template stores keep them.
//
// Rules (copies):
// - Copied: names, active flags, layer, tag, local transforms, enabled switches, and every
//   component whose type is registered (ComponentRegistry), through its Fields declaration.
//   An unregistered component is skipped with an error naming its type.
// - A Ref that points into the original hierarchy points at the matching copy; one that points
//   elsewhere is kept as it is.
// - The copy is built detached and without callbacks; once it is placed, an active copy gets
//   Awake and OnEnable like any newly activated hierarchy.
//
// Rules (detached objects):
// - They belong to no scene: they get no lifecycle calls, are never updated and are not seen by
//   FindObjectOfType. Build them with the *Detached calls only (SetActive, SetEnabled,
//   AddComponent and SetParent need a scene); freeing the unique_ptr frees the hierarchy.
// - Instantiate (Copy) places a copy of one in the current scene.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Behaviour;

class ObjectCopier {
 public:
  using CopyMap = std::unordered_map<const Object*, Object*>;
  struct Result {
    GameObject& root;
    CopyMap copies;  // original -> copy, for game objects, transforms and copied components
    Object* CopyOf(const Object& original) const;
  };

  static Result Copy(const GameObject& original, Transform* parent, bool worldPositionStays);
  // Copies several roots as one hierarchy (references between them are remapped too) into the
  // current scene as new roots, in order; each is then activated in order if its original was
  // active. Returns the copies in the same order.
  static std::vector<GameObject*> CopyRoots(const std::vector<const GameObject*>& originals);
  // Copies `from`'s fields into `to` (same type), remapping references through `copies`.
  static void CopyFields(Component& from, Component& to, const CopyMap& copies);

  // --- detached objects ---
  [[nodiscard]] static std::unique_ptr<GameObject> CreateDetached(std::string name);
  // A detached copy of `original` (fields copied, inner references remapped); `copies` gets
  // original -> copy for everything copied.
  [[nodiscard]] static std::unique_ptr<GameObject> CopyDetached(const GameObject& original,
                                                                CopyMap& copies);
  static void SetActiveDetached(GameObject& object, bool active);
  static void SetEnabledDetached(Behaviour& behaviour, bool enabled);
  static Component& AddDetached(GameObject& object, std::unique_ptr<Component> component);
  // Appends `child` to `parent`'s children; both detached.
  static GameObject& AdoptDetached(Transform& parent, std::unique_ptr<GameObject> child);

 private:
  struct Pair {
    Component* from;
    Component* to;
  };
  static std::unique_ptr<GameObject> CopyTree(const GameObject& original, Scene* scene,
                                              CopyMap& copies, std::vector<Pair>& pairs);
};

}  // namespace engine
