/*
 * Checks both ends of a level's life: what Initialize does and in which order, and when Completed
 * is raised after LevelCompleted. The sky tests write a level resource or set a scene sky first
 * and then read the render settings. The delay tests slow game time down and count frames to show
 * that the delay runs in real time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "game/flow/LevelBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

class Level : public LevelFlowTest {
 protected:
  // The materials of an authored level go into a shared library, so it is emptied for the next
  // test.
  ~Level() override { engine::MaterialLibrary::Clear(); }
};

TEST_F(Level, InitializeRaisesStartedThenSetsTheAuthoredSkyThenCallsBack) {
  Write("Levels/Level_Sky", R"({"components": [
    {"type": "RenderAssets", "fields": {"_materials": [
      {"name": "NightSky", "shader": "Skybox/Procedural"}]}},
    {"type": "LevelBehaviour", "fields": {"_skybox": "NightSky"}}]})");
  const LevelBehaviour* authored = engine::Resources::Load<LevelBehaviour>("Levels/Level_Sky");
  ASSERT_NE(authored, nullptr);
  // The loaded level is a const template; the test initializes a copy of it.
  LevelBehaviour& level = engine::Object::Instantiate(*authored);
  // (Naming RenderAssets here also keeps its registration linked into this program.)
  EXPECT_NE(level.GetComponent<engine::RenderAssets>(), nullptr);
  const std::shared_ptr<engine::Material> sky = level.skybox();
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->name(), "NightSky");
  EXPECT_EQ(sky->shader(), "Skybox/Procedural");

  Lines order;
  // The handler notes whether the sky is already set, which is how the order of the two steps
  // becomes visible.
  engine::Subscription started = LevelBehaviour::Started.Add(
      [&] { order.push_back(engine::RenderSettings::skybox() ? "Started with sky" : "Started"); });
  level.Initialize([&] {
    order.push_back(engine::RenderSettings::skybox() == sky ? "callback with sky" : "callback");
  });
  EXPECT_EQ(order, (Lines{"Started", "callback with sky"}));
  level.Initialize(nullptr);  // no callback is fine
  // The second call adds one more Started and no callback.
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(Level, WithoutASkyTheSceneHasNone) {
  // A sky is set first, so the null below shows that Initialize removed it.
  engine::RenderSettings::SetSkybox(std::make_shared<engine::Material>());
  auto& level = engine::GameObject::Create("Level").AddComponent<LevelBehaviour>();
  level.Initialize(nullptr);
  EXPECT_EQ(engine::RenderSettings::skybox(), nullptr);
}

struct Delay {
  float seconds;
  int framesBefore;  // Completed not yet raised after these
  int framesBy;      // raised by these
};

class CompletedDelay : public sc::test::EngineTest, public ::testing::WithParamInterface<Delay> {};

TEST_P(CompletedDelay, CompletedComesAfterTheDelayInRealTime) {
  auto& level = engine::GameObject::Create("Level").AddComponent<LevelBehaviour>();
  std::vector<bool> completed;
  engine::Subscription watch =
      LevelBehaviour::Completed.Add([&](bool success) { completed.push_back(success); });
  // At a quarter of the speed, a delay of 1.5 s in game time would take 360 frames; in real time
  // it takes about 90, inside the window of 88 to 92.
  engine::Time::SetTimeScale(0.25f);
  level.LevelCompleted(true, GetParam().seconds);
  Frames(GetParam().framesBefore);
  // With a delay of 0 no frame has run yet, so this also shows that Completed is not raised inside
  // the call itself.
  EXPECT_TRUE(completed.empty());
  Frames(GetParam().framesBy - GetParam().framesBefore);
  EXPECT_EQ(completed, std::vector<bool>{true});
}

// The mini-games' delays: weight lifting 0 s, slam dunk 1.5 s, eating 2 s.
INSTANTIATE_TEST_SUITE_P(MiniGameDelays, CompletedDelay,
                         ::testing::Values(Delay{0, 0, 2}, Delay{1.5f, 88, 92},
                                           Delay{2, 118, 122}));

}  // namespace
}  // namespace game::test
