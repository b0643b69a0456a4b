/*
 * Checks the map from "mixamorig:" model bone names to humanoid bone names that
 * CharacterCreationController::HumanSkeletonNames() returns. One test looks at the map as a whole:
 * its size, its key prefix and whether each value is a bone that HumanTrait knows. The other two
 * look up sample finger entries and the body entries by key. All of them read the map through
 * Names() and change nothing, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/animation/HumanBodyBones.h"
#include "game/characters/CharacterCreationController.h"

namespace sc::test {
namespace {

using game::CharacterCreationController;

const auto& Names() {
  return CharacterCreationController::HumanSkeletonNames();
}

TEST(HumanSkeletonNames, HoldsTheThirtyFingersAndTwentyTwoBodyBones) {
  EXPECT_EQ(Names().size(), 52u);
  int fingers = 0;
  std::set<std::string> humans;
  for (const auto& [model, human] : Names()) {
    SCOPED_TRACE(model);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(model.rfind("mixamorig:", 0), 0u);
    EXPECT_TRUE(engine::HumanTrait::BoneFromName(human).has_value()) << human;
    humans.insert(human);
    // Adds 1 when the comparison is true. "LeftHandIndex2" counts, "LeftHand" does not since it
    // ends in 'd', and "Spine1" does not since it lacks "Hand".
    fingers +=
        model.find("Hand") != std::string::npos && model.back() >= '1' && model.back() <= '3';
  }
  EXPECT_EQ(fingers, 30);
  EXPECT_EQ(humans.size(), 52u) << "each humanoid bone is mapped once";
}

TEST(HumanSkeletonNames, FingersFollowTheNamingRule) {
  const struct {
    const char* model;
    const char* human;
  } cases[] = {
      {"mixamorig:LeftHandPinky3", "Left Little Distal"},
      {"mixamorig:RightHandThumb1", "Right Thumb Proximal"},
      {"mixamorig:LeftHandIndex2", "Left Index Intermediate"},
      {"mixamorig:RightHandMiddle3", "Right Middle Distal"},
      {"mixamorig:LeftHandRing1", "Left Ring Proximal"},
      {"mixamorig:RightHandPinky2", "Right Little Intermediate"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names().at(c.model), c.human) << c.model;
  // Joints are numbered 1 to 3, and the model side says Pinky where the human side says Little.
  EXPECT_FALSE(Names().contains("mixamorig:LeftHandIndex4"));
  EXPECT_FALSE(Names().contains("mixamorig:LeftHandLittle1"));
}

TEST(HumanSkeletonNames, BodyBonesFollowTheTable) {
  const struct {
    const char* model;
    const char* human;
  } cases[] = {
      {"mixamorig:Hips", "Hips"},
      {"mixamorig:Spine", "Spine"},
      {"mixamorig:Spine1", "Chest"},
      {"mixamorig:Spine2", "UpperChest"},
      {"mixamorig:Neck", "Neck"},
      {"mixamorig:Head", "Head"},
      {"mixamorig:LeftShoulder", "LeftShoulder"},
      {"mixamorig:RightShoulder", "RightShoulder"},
      {"mixamorig:LeftArm", "LeftUpperArm"},
      {"mixamorig:RightArm", "RightUpperArm"},
      {"mixamorig:LeftForeArm", "LeftLowerArm"},
      {"mixamorig:RightForeArm", "RightLowerArm"},
      {"mixamorig:LeftHand", "LeftHand"},
      {"mixamorig:RightHand", "RightHand"},
      {"mixamorig:LeftUpLeg", "LeftUpperLeg"},
      {"mixamorig:RightUpLeg", "RightUpperLeg"},
      {"mixamorig:LeftLeg", "LeftLowerLeg"},
      {"mixamorig:RightLeg", "RightLowerLeg"},
      {"mixamorig:LeftFoot", "LeftFoot"},
      {"mixamorig:RightFoot", "RightFoot"},
      {"mixamorig:LeftToeBase", "LeftToes"},
      {"mixamorig:RightToeBase", "RightToes"},
  };
  for (const auto& c : cases) {
    // Ends the test before at() is asked for a missing key.
    ASSERT_TRUE(Names().contains(c.model)) << c.model;
    EXPECT_EQ(Names().at(c.model), c.human) << c.model;
  }
}

}  // namespace
}  // namespace sc::test
