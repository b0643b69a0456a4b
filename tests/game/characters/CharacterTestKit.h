#pragma once
// Helpers for the character tests: a small hand-built athlete rig (bones, blend-shape meshes,
// clothes, body material), the navigation root with a popup manager, and log capture.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "game/characters/CharacterCreationController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {

// An athlete built in code: Root (controller, animator) > Turntable > Gigi > mixamorig bones,
// one skinned body mesh with "Fat"/"Fit" shapes, a head mesh with "Fat" only, one clothes
// object per set and a body material "TestSkin".
struct TestRig {
  engine::GameObject* root = nullptr;
  engine::GameObject* gigi = nullptr;
  engine::Transform* turntable = nullptr;
  engine::Transform* hips = nullptr;
  std::vector<engine::Transform*> armBones;
  std::vector<engine::Transform*> legBones;
  engine::SkinnedMeshRenderer* body = nullptr;
  engine::SkinnedMeshRenderer* head = nullptr;
  engine::GameObject* fatClothes = nullptr;
  engine::GameObject* normalClothes = nullptr;
  engine::GameObject* fitClothes = nullptr;
  engine::Animator* animator = nullptr;
  game::CharacterCreationController* controller = nullptr;
};

struct RigOptions {
  game::BodyType bodyType = game::BodyType::Custom;
  float fatFit = 0;
  bool lengthWithPos = false;
  int points = 3;
};

// Builds the rig inactive, sets the controller's fields, then activates it (Awake runs).
TestRig MakeRig(const RigOptions& options = {});

// Sets a component's authored fields from a JSON object, references by path from `root`, as a
// template does.
void SetFields(engine::Component& component, engine::GameObject& root, const std::string& json);

// The navigation root with Nav and a popup manager, as the game scene has them.
class PopupScene {
 public:
  PopupScene();
  ~PopupScene();
  PopupScene(const PopupScene&) = delete;
  PopupScene& operator=(const PopupScene&) = delete;

  engine::GameObject& root;
  framework::PopupManager& popups;
};

// A resources folder of the test's own holding copies of the game's Characters, Animation and UI
// folders plus files the test writes; the loader points at it while this lives.
class ScopedResources {
 public:
  ScopedResources();
  ~ScopedResources();
  ScopedResources(const ScopedResources&) = delete;
  ScopedResources& operator=(const ScopedResources&) = delete;

  void Write(const std::string& relative, const std::string& text) const;

 private:
  TempDir _folder;
  std::filesystem::path _previousRoot;
};

// The body-type number as the template writes it.
inline int BodyNumber(game::BodyType type) {
  return int(type);
}

}  // namespace sc::test
