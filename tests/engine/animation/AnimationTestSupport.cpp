/*
 * Supplies the animation tests with controllers, animators, skeletons and a log of state hooks.
 * The fixture clears the log, which outlives single tests, and points the engine's resource root
 * at its own temporary folder; files and controllers come after that, and the unload runs while
 * the folder still exists. Skeletons are built parent first, and bone lookup uses the same
 * prefix-plus-name rule as construction, so the two must change together.
 */
#include "tests/engine/animation/AnimationTestSupport.h"

#include <cstdio>

#include "engine/animation/StateBehaviourRegistry.h"

namespace sc::test {

SC_REGISTER_STATE_BEHAVIOUR(sc::test::RecordingBehaviour);

namespace {

std::string Entry(const char* hook, const engine::Animator& animator,
                  const engine::AnimatorStateInfo& info, const std::string& label) {
  (void)animator;
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", double(info.normalizedTime));
  return std::string(hook) + " " + label + " " + time;
}

}  // namespace

std::vector<std::string>& RecordingBehaviour::log() {
  // Built on first use and shared by all instances, so hooks from several animators end up in one
  // list in call order.
  static std::vector<std::string> entries;
  return entries;
}

void RecordingBehaviour::OnStateEnter(engine::Animator& animator,
                                      const engine::AnimatorStateInfo& info, int) {
  // Logged before the callback runs, so entries that onEnter causes come after this one.
  log().push_back(Entry("Enter", animator, info, label));
  if (onEnter)
    onEnter(animator);
}
void RecordingBehaviour::OnStateUpdate(engine::Animator& animator,
                                       const engine::AnimatorStateInfo& info, int) {
  log().push_back(Entry("Update", animator, info, label));
}
void RecordingBehaviour::OnStateExit(engine::Animator& animator,
                                     const engine::AnimatorStateInfo& info, int) {
  log().push_back(Entry("Exit", animator, info, label));
}

AnimationTest::AnimationTest() {
  RecordingBehaviour::log().clear();
  engine::AnimationResources::SetRoot(_resources.path());
}

AnimationTest::~AnimationTest() {
  // A destructor's body runs before the members are destroyed, so _resources is still there during
  // the unload.
  engine::AnimationResources::UnloadAll();
}

void AnimationTest::WriteFile(const std::string& relative, const std::string& text) const {
  const std::filesystem::path file = _resources.path() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::shared_ptr<const engine::AnimatorController> AnimationTest::Controller(
    const std::string& json) const {
  auto controller = engine::AnimationResources::ControllerFromJson(json, "Animation/Test.json");
  // EXPECT rather than ASSERT, because ASSERT needs a void function; after a failure the null
  // controller is still returned.
  EXPECT_TRUE(controller) << engine::AnimationResources::lastError();
  return controller;
}

engine::Animator& AnimationTest::MakeAnimator(const std::string& json, const std::string& name) {
  auto& animator = engine::GameObject::Create(name).AddComponent<engine::Animator>();
  animator.SetRuntimeAnimatorController(Controller(json));
  return animator;
}

std::string AnimationTest::Current(const engine::Animator& animator,
                                   const std::vector<std::string>& names) {
  const engine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
  for (const std::string& name : names)
    if (info.IsName(name))
      return name;
  return "";
}

// Strips spaces from the human name but not from the prefix: "Bip01 " and "Left Index Proximal"
// give "Bip01 LeftIndexProximal". The search is depth first from the root and gives nullptr when
// nothing matches.
engine::Transform* Skeleton::Bone(const std::string& humanName) const {
  std::string name = prefix;
  for (char c : humanName)
    if (c != ' ')
      name += c;
  std::function<engine::Transform*(engine::Transform&)> find =
      [&](engine::Transform& node) -> engine::Transform* {
    if (node.gameObject().name() == name)
      return &node;
    for (int i = 0; i < node.childCount(); ++i)
      if (engine::Transform* found = find(node.GetChild(i)))
        return found;
    return nullptr;
  };
  return find(root->transform());
}

Skeleton MakeSkeleton(const std::string& rootName, const std::string& prefix) {
  Skeleton skeleton;
  skeleton.prefix = prefix;
  skeleton.root = &engine::GameObject::Create(rootName);
  // A parent has to stand before its children, because the loop below dereferences what
  // Bone(parent) finds.
  const std::vector<std::pair<std::string, std::string>> bones = {
      {"Hips", ""},
      {"Spine", "Hips"},
      {"Chest", "Spine"},
      {"Neck", "Chest"},
      {"Head", "Neck"},
      {"LeftUpperArm", "Chest"},
      {"LeftLowerArm", "LeftUpperArm"},
      {"LeftHand", "LeftLowerArm"},
      {"Left Index Proximal", "LeftHand"},
      {"RightUpperArm", "Chest"},
      {"RightLowerArm", "RightUpperArm"},
      {"RightHand", "RightLowerArm"},
      {"LeftUpperLeg", "Hips"},
      {"LeftLowerLeg", "LeftUpperLeg"},
      {"LeftFoot", "LeftLowerLeg"},
      {"RightUpperLeg", "Hips"},
      {"RightLowerLeg", "RightUpperLeg"},
      {"RightFoot", "RightLowerLeg"},
  };
  for (const auto& [human, parent] : bones) {
    engine::Transform& parentTransform =
        parent.empty() ? skeleton.root->transform() : *skeleton.Bone(parent);
    std::string name = prefix;
    for (char c : human)
      if (c != ' ')
        name += c;
    engine::GameObject& bone = engine::GameObject::Create(name, parentTransform);
    // Hips sit 1 above the root and the other bones 0.25 above their parent, which puts Head at 1
    // + 4 * 0.25 = 2.
    bone.transform().SetLocalPosition(engine::Vector3(0, human == "Hips" ? 1.0f : 0.25f, 0));
    skeleton.description.human.push_back({name, human, {}});
  }
  return skeleton;
}

}  // namespace sc::test
