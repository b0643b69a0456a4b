#pragma once
// SceneLoader: places the roots of a scene file (or a template file's one root) into the current
// scene, like Unity's additive scene load.
//
//   SceneLoader::Load("Scenes/Main");  // resources/Scenes/Main.json
//
// Rules:
// - The file is loaded through Resources (cached, checked whole first): on any error nothing is
//   placed, the error is logged and kept in Resources::lastError(), and the result is empty.
// - Every root is copied (references between roots remapped onto the copies) and placed in file
//   order before the first is activated; then each active root gets Awake and OnEnable as a
//   created object does, and Start before its first Update.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class SceneLoader {
 public:
  [[nodiscard]] static std::optional<std::vector<GameObject*>> Load(std::string_view path);
};

}  // namespace engine
