// Sky, ambient and fog belong to the current engine.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Color;
using engine::Material;
using engine::RenderSettings;

class RenderSettingsTest : public sc::test::EngineTest {};

TEST_F(RenderSettingsTest, DefaultsOfAFreshEngine) {
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_EQ(RenderSettings::fogMode(), engine::FogMode::ExponentialSquared);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 300.0f);
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1.0f);
}

// The settings keep the caller's pointer, so a later change to the material shows in the sky, and
// null is accepted to remove it.
TEST_F(RenderSettingsTest, SkyboxIsSharedNotCopied) {
  auto sky = std::make_shared<Material>("Skybox/Procedural", "Sky_Lifting");
  RenderSettings::SetSkybox(sky);
  EXPECT_EQ(RenderSettings::skybox(), sky);
  sky->SetColor("_SkyTint", Color::blue());
  EXPECT_EQ(RenderSettings::skybox()->GetColor("_SkyTint"), Color::blue());
  RenderSettings::SetSkybox(nullptr);
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
}

TEST_F(RenderSettingsTest, ValuesAreSetAndRead) {
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color::gray());
  RenderSettings::SetFogMode(engine::FogMode::Linear);
  RenderSettings::SetFogStartDistance(5);
  RenderSettings::SetFogEndDistance(50);
  RenderSettings::SetAmbientLight(Color::white());
  // current() exposes the same state that the static setters write.
  EXPECT_TRUE(RenderSettings::current().fog);
  EXPECT_EQ(RenderSettings::fogColor(), Color::gray());
  EXPECT_EQ(RenderSettings::fogMode(), engine::FogMode::Linear);
  EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 5.0f);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 50.0f);
  EXPECT_EQ(RenderSettings::ambientLight(), Color::white());
}

TEST_F(RenderSettingsTest, EachEngineHasItsOwnAndTheSkyDiesWithIt) {
  auto sky = std::make_shared<Material>("Skybox/Procedural", "Sky");
  std::weak_ptr<Material> watch = sky;
  {
    // Constructing an engine makes it the current one, and its destruction at the brace brings
    // back the fixture's, so the two calls below reach only the inner engine.
    engine::Engine inner;
    // Moving hands over the test's only owning pointer; with `watch` not counting as an owner, the
    // sky's life now hangs on the inner engine alone.
    RenderSettings::SetSkybox(std::move(sky));
    RenderSettings::SetFog(true);
    EXPECT_NE(RenderSettings::skybox(), nullptr);
  }
  EXPECT_TRUE(watch.expired());
  // The outer engine never received the sky or the fog, so it still reads its defaults.
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
  EXPECT_FALSE(RenderSettings::fog());
  {
    // An engine made after the destroyed one must start from defaults and not inherit its fog.
    engine::Engine next;
    EXPECT_FALSE(RenderSettings::fog());
  }
}

}  // namespace
