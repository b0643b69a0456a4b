// Material properties by name and id, shader defaults, copies and the library's tokens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/log/LogCapture.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Shader.h"

namespace {

using engine::Color;
using engine::LogCapture;
using engine::Material;
using engine::MaterialLibrary;
using engine::Shader;

// The library is static and shared by the whole test process, so it is cleared after each test to
// keep a "Body" registered in one from being found in the next.
class MaterialLibraryTest : public ::testing::Test {
 protected:
  void TearDown() override { MaterialLibrary::Clear(); }
};

TEST(ShaderTest, PropertyIdsAreStableAndDistinct) {
  const int bump = Shader::PropertyToID("_BumpScale");
  EXPECT_EQ(Shader::PropertyToID("_BumpScale"), bump);
  EXPECT_NE(Shader::PropertyToID("_Color"), bump);
  EXPECT_EQ(Shader::PropertyName(bump), "_BumpScale");
  // No property has the id -1, and its name reads as an empty string instead of failing.
  EXPECT_EQ(Shader::PropertyName(-1), "");
}

// What a new material holds depends on its shader's name. "Toon/Body" comes without _Color, and
// the tests below on missing properties and on switching shaders build on that.
TEST(MaterialTest, ShaderDeclaresItsPropertiesWithDefaults) {
  const Material standard;
  EXPECT_EQ(standard.shader(), "Standard");
  EXPECT_TRUE(standard.HasProperty("_Color"));
  EXPECT_EQ(standard.color(), Color::white());
  EXPECT_FLOAT_EQ(standard.GetFloat("_BumpScale"), 1.0f);
  EXPECT_FLOAT_EQ(standard.GetFloat("_Glossiness"), 0.5f);
  EXPECT_FALSE(standard.HasProperty("_SkyTint"));

  const Material sky("Skybox/Procedural", "Sky");
  EXPECT_TRUE(sky.HasProperty("_SkyTint"));
  EXPECT_TRUE(sky.HasProperty("_Exposure"));
  EXPECT_FALSE(sky.HasProperty("_Color"));

  const Material custom("Toon/Body", "Body");
  EXPECT_FALSE(custom.HasProperty("_Color"));
}

TEST(MaterialTest, SetAndGetByNameAndIdAgree) {
  struct Case {
    const char* property;
    Color color;
  };
  // _EmissionColor is set to all zeros, which is also how a missing colour reads, so for this case
  // only HasProperty shows that the value was stored.
  const Case cases[] = {{"_Color", Color(1, 0, 0, 1)},
                        {"_MainColor", Color(0.2f, 0.4f, 0.6f, 0.8f)},
                        {"_EmissionColor", Color(0, 0, 0, 0)}};
  Material material;
  // One material goes through all the cases, so a later set must leave the earlier colours alone;
  // the last line of the test checks that for _Color.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    material.SetColor(c.property, c.color);
    EXPECT_TRUE(material.HasProperty(c.property));
    EXPECT_EQ(material.GetColor(c.property), c.color);
    EXPECT_EQ(material.GetColor(Shader::PropertyToID(c.property)), c.color);
  }
  const int bump = Shader::PropertyToID("_BumpScale");
  // Set by id and read by name here, then the other way round for _Outline.
  material.SetFloat(bump, 0.3f);
  EXPECT_FLOAT_EQ(material.GetFloat("_BumpScale"), 0.3f);
  material.SetFloat("_Outline", 2.5f);
  EXPECT_FLOAT_EQ(material.GetFloat(Shader::PropertyToID("_Outline")), 2.5f);
  // A colour and a float of different names never alias.
  EXPECT_EQ(material.GetColor("_Color"), Color(1, 0, 0, 1));
}

// Checked in both directions, so the shorthand cannot be a separate value that merely starts out
// equal.
TEST(MaterialTest, ColorShorthandIsTheColorProperty) {
  Material material;
  material.SetColor(Color::green());
  EXPECT_EQ(material.GetColor("_Color"), Color::green());
  material.SetColor("_Color", Color::blue());
  EXPECT_EQ(material.color(), Color::blue());
}

TEST(MaterialTest, MissingPropertiesLogAndReadAsZero) {
  const Material material("Toon/Body", "Body");
  // Captures from here on and compares the whole list, so each failed read must log exactly one
  // line, in call order.
  LogCapture log;
  EXPECT_EQ(material.GetColor("_Tint"), Color::clear());
  EXPECT_FLOAT_EQ(material.GetFloat("_BumpScale"), 0.0f);
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{"Material 'Body': no color property '_Tint'",
                                      "Material 'Body': no float property '_BumpScale'"}));
}

TEST(MaterialTest, CopyIsASeparateMaterialWithTheSameValues) {
  Material original("Standard", "Body");
  original.SetColor(Color::red());
  original.SetFloat("_BumpScale", 0.25f);
  Material copy(original);
  // The uid is the one thing that must not be copied, since tokens of unregistered materials are
  // built from it.
  EXPECT_NE(copy.uid(), original.uid());
  EXPECT_EQ(copy.color(), Color::red());
  // Changing the copy after the fact shows that the two do not share their property storage.
  copy.SetColor(Color::green());
  copy.SetFloat("_BumpScale", 0.75f);
  EXPECT_EQ(original.color(), Color::red());
  EXPECT_FLOAT_EQ(original.GetFloat("_BumpScale"), 0.25f);
}

TEST(MaterialTest, SwitchingShaderAddsItsPropertiesAndKeepsValues) {
  Material material("Toon/Body", "Body");
  material.SetColor("_Color", Color::red());
  material.SetShader("Standard");
  // Standard's own default for _Color is white, so red shows that the switch fills in only what
  // the material lacks.
  EXPECT_EQ(material.color(), Color::red());
  EXPECT_TRUE(material.HasProperty("_BumpScale"));
}

// Comparing shared_ptrs compares addresses, so these checks demand the same object and not an
// equal one. Registering a second material under a taken name replaces the first, which lives on
// here through `body`.
TEST_F(MaterialLibraryTest, RegisteredMaterialsAreSharedByName) {
  auto body = std::make_shared<Material>("Standard", "Body");
  MaterialLibrary::Register(body);
  EXPECT_EQ(MaterialLibrary::Find("Body"), body);
  EXPECT_EQ(MaterialLibrary::Get("Body"), body);
  EXPECT_TRUE(MaterialLibrary::Contains("Body"));

  auto replacement = std::make_shared<Material>("Standard", "Body");
  MaterialLibrary::Register(replacement);
  EXPECT_EQ(MaterialLibrary::Find("Body"), replacement);
}

TEST_F(MaterialLibraryTest, MissingNamesAreNullAndGetLogs) {
  LogCapture log;
  EXPECT_EQ(MaterialLibrary::Find("Nope"), nullptr);
  // Find is the silent lookup and Get the one that reports a miss.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(MaterialLibrary::Get("Nope"), nullptr);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"MaterialLibrary: no material named 'Nope'"});
  EXPECT_EQ(MaterialLibrary::Resolve(""), nullptr);
  // Still one line, the one from Get: an empty token means "no material" and is not an error.
  EXPECT_EQ(log.lines().size(), 1u);
}

// Nothing is registered here, and an earlier test may have cleared the library, so the default has
// to survive a Clear or be made again on demand.
TEST_F(MaterialLibraryTest, DefaultMaterialIsAlwaysThere) {
  auto material = MaterialLibrary::Get("Default-Material");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material, MaterialLibrary::Default());
  EXPECT_EQ(material->shader(), "Standard");
  EXPECT_EQ(material->color(), Color::white());
}

// A token is the material's name if the library holds that very object, and otherwise "#" and the
// uid, so uid 12 gives "#12". Resolve must turn either form back into the same object.
TEST_F(MaterialLibraryTest, TokensNameLibraryMaterialsAndRuntimeOnesByUid) {
  auto shared = std::make_shared<Material>("Standard", "Body");
  MaterialLibrary::Register(shared);
  EXPECT_EQ(MaterialLibrary::Token(shared), "Body");
  EXPECT_EQ(MaterialLibrary::Resolve("Body"), shared);

  // Same name, other object: not the library's, so it is named by uid.
  auto runtime = std::make_shared<Material>("Standard", "Body");
  const std::string token = MaterialLibrary::Token(runtime);
  EXPECT_EQ(token, "#" + std::to_string(runtime->uid()));
  EXPECT_EQ(MaterialLibrary::Resolve(token), runtime);
  // The counterpart of Resolve(""), which gives null, so a null material survives the trip through
  // a token.
  EXPECT_EQ(MaterialLibrary::Token(nullptr), "");

  // This was the last owner, so the material dies here. The lookup by uid must therefore not keep
  // materials alive, and the old token resolves to null with a log line.
  runtime.reset();
  LogCapture log;
  EXPECT_EQ(MaterialLibrary::Resolve(token), nullptr);
  EXPECT_EQ(log.Texts(),
            std::vector<std::string>{"MaterialLibrary: material " + token + " no longer exists"});
}

}  // namespace
