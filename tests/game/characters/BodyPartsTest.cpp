/*
 * Pins down the arithmetic that turns one body factor into bone lengths and blend shape weights.
 * BoneRef stretches a bone through its scale or its local position, and BlendShapeRef splits a
 * signed factor between two shapes. Several cases run on one object, so results must come from the
 * starting values and not build up from call to call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/render/Mesh.h"
#include "game/characters/BlendShapeRef.h"
#include "game/characters/BoneRef.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Vector3;

class BodyPartsTest : public EngineTest {};

TEST_F(BodyPartsTest, LengthByScaleStretchesTheBoneAlongItsOwnY) {
  engine::GameObject& bone = engine::GameObject::Create("mixamorig:LeftArm");
  game::BoneRef ref{&bone.transform(), {0.12f, 0, 0}, false};
  const struct {
    float factor;
    Vector3 scale;
  } cases[] = {{-1, {1, 0.75f, 1}}, {1, {1, 1.25f, 1}}, {0, {1, 1, 1}}, {0.5f, {1, 1.125f, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    ref.SetLenghtWithScale(c.factor);
    EXPECT_FLOAT_EQ(bone.transform().localScale().x, c.scale.x);
    EXPECT_FLOAT_EQ(bone.transform().localScale().y, c.scale.y);
    EXPECT_FLOAT_EQ(bone.transform().localScale().z, c.scale.z);
  }
}

TEST_F(BodyPartsTest, LengthByPositionScalesTheAuthoredOffsetAndKeepsItAtZero) {
  engine::GameObject& bone = engine::GameObject::Create("mixamorig:LeftLeg");
  bone.transform().SetLocalPosition({0, -0.4f, 0.1f});
  game::BoneRef ref{&bone.transform()};
  // Stores the authored offset that the later calls scale, so it has to run before the bone is
  // moved.
  ref.SetStartLocalPos();
  EXPECT_EQ(ref.StartLocalPos, Vector3(0, -0.4f, 0.1f));
  ref.SetLenghtWithPos(0);
  EXPECT_EQ(bone.transform().localPosition(), Vector3(0, -0.4f, 0.1f));
  ref.SetLenghtWithPos(1);
  EXPECT_FLOAT_EQ(bone.transform().localPosition().y, -0.5f);
  ref.SetLenghtWithPos(-1);
  // Taken from the stored -0.4 * 0.75 = -0.3. Scaling the current -0.5 would give -0.375.
  EXPECT_FLOAT_EQ(bone.transform().localPosition().y, -0.3f);
  EXPECT_FLOAT_EQ(bone.transform().localPosition().z, 0.075f);
  EXPECT_EQ(bone.transform().localScale(), Vector3(1, 1, 1));
}

// A BoneRef without a transform has to accept each call and keep its start position at zero.
TEST_F(BodyPartsTest, AMissingBoneIsSkipped) {
  game::BoneRef ref;
  ref.SetLenghtWithScale(1);
  ref.SetLenghtWithPos(1);
  ref.SetStartLocalPos();
  EXPECT_EQ(ref.StartLocalPos, Vector3(0, 0, 0));
}

class BlendShapeRefTest : public EngineTest {
 protected:
  engine::SkinnedMeshRenderer& Renderer() {
    auto& renderer = engine::GameObject::Create("Body").AddComponent<engine::SkinnedMeshRenderer>();
    // The order of the names sets the indices: Fat is 0 and Fit is 1.
    renderer.SetSharedMesh(std::make_shared<engine::Mesh>("Body", engine::PrimitiveType::Capsule,
                                                          std::vector<std::string>{"Fat", "Fit"}));
    return renderer;
  }
};

TEST_F(BlendShapeRefTest, OnlyOneOfTheTwoShapesCarriesTheFactorInPercent) {
  engine::SkinnedMeshRenderer& renderer = Renderer();
  const game::BlendShapeRef ref{&renderer, 0, 1};
  const struct {
    float factor, fat, fit;
  } cases[] = {{-0.4f, 40, 0}, {0.3f, 0, 30},   {-1, 100, 0}, {1, 0, 100},
               {0, 0, 0},      {-1.5f, 100, 0}, {2, 0, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    ref.SetBlends(c.factor);
    EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(0), c.fat);
    EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(1), c.fit);
  }
}

TEST_F(BlendShapeRefTest, IndexNineThousandNineHundredNinetyNineMeansNoShape) {
  engine::SkinnedMeshRenderer& renderer = Renderer();
  engine::LogCapture log;
  // Each factor is aimed at the absent shape: -0.5 would drive the first and 0.5 the second.
  // Nothing may be logged, and the shape that does exist stays at 0.
  game::BlendShapeRef{&renderer, 9999, 1}.SetBlends(-0.5f);
  game::BlendShapeRef{&renderer, 0, 9999}.SetBlends(0.5f);
  game::BlendShapeRef{nullptr, 0, 1}.SetBlends(0.5f);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{});
  EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(0), 0);
  EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(1), 0);
}

}  // namespace
}  // namespace sc::test
