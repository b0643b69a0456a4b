#pragma once
// Helpers for the animation tests: controllers from inline JSON, a recording state behaviour,
// humanoid skeletons with any bone-name scheme, and clip files in a temporary resources folder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AvatarBuilder.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {

// Records every hook as "Enter Idle 0.000" into a shared log.
class RecordingBehaviour : public engine::StateMachineBehaviour {
 public:
  static std::vector<std::string>& log();
  std::string label;  // authored: tells instances apart
  std::function<void(engine::Animator&)> onEnter;
  template <class V>
  void Fields(V& v) {
    v("label", label);
  }
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                    int layer) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                     int layer) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                   int layer) override;
};

// A fresh engine and resources folder per test; controllers and clips are read from it.
class AnimationTest : public EngineTest {
 protected:
  AnimationTest();
  ~AnimationTest() override;

  void WriteFile(const std::string& relative, const std::string& text) const;
  std::shared_ptr<const engine::AnimatorController> Controller(const std::string& json) const;
  // A root with an Animator running `json`.
  engine::Animator& MakeAnimator(const std::string& json, const std::string& name = "Actor");

 public:
  // The name of layer 0's current state, "" when none of `names` matches.
  static std::string Current(const engine::Animator& animator,
                             const std::vector<std::string>& names);

 protected:
  TempDir _resources;
};

// A humanoid skeleton: Hips > Spine > Chest > Neck > Head, arms under Chest, legs under Hips;
// each transform is named prefix + human name (without spaces).
struct Skeleton {
  engine::GameObject* root = nullptr;
  engine::HumanDescription description;
  engine::Transform* Bone(const std::string& humanName) const;
  std::string prefix;
};
Skeleton MakeSkeleton(const std::string& rootName, const std::string& prefix);

}  // namespace sc::test
