// Primitives, 3D text and authored render assets.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/TextMesh.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::MaterialLibrary;
using engine::MeshLibrary;
using engine::PrimitiveType;

// Both libraries are static, so materials and meshes that a test defines, such as "Body" or
// "Athlete", would otherwise still be found by the tests after it.
class SceneObjectsTest : public sc::test::EngineTest {
 protected:
  void TearDown() override {
    MaterialLibrary::Clear();
    MeshLibrary::Clear();
  }
};

TEST_F(SceneObjectsTest, CreatePrimitiveAddsFilterAndRenderer) {
  struct Case {
    PrimitiveType type;
    const char* name;
  };
  for (const Case& c :
       {Case{PrimitiveType::Cube, "Cube"}, Case{PrimitiveType::Sphere, "Sphere"},
        Case{PrimitiveType::Capsule, "Capsule"}, Case{PrimitiveType::Cylinder, "Cylinder"},
        Case{PrimitiveType::Quad, "Quad"}}) {
    // The checks share the same lines for every shape, so the trace is what tells which one
    // failed.
    SCOPED_TRACE(c.name);
    GameObject& object = engine::CreatePrimitive(c.type);
    EXPECT_EQ(object.name(), c.name);
    auto* filter = object.GetComponent<engine::MeshFilter>();
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    // Fatal checks, because the lines below dereference both pointers.
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(filter->sharedMesh()->shape(), c.type);
    // Compared by pointer: new primitives use the one default material, so editing it through
    // sharedMaterial() would recolour them all.
    EXPECT_EQ(renderer->sharedMaterial(), MaterialLibrary::Default());
  }
}

TEST_F(SceneObjectsTest, PrimitiveCopiesShareMeshAndMaterial) {
  GameObject& cube = engine::CreatePrimitive(PrimitiveType::Cube);
  GameObject& copy = engine::Object::Instantiate(cube);
  // The expected values come from the libraries and not from the source cube, so the test also
  // fails if cube and copy agree on a private mesh.
  EXPECT_EQ(copy.GetComponent<engine::MeshFilter>()->sharedMesh(),
            MeshLibrary::Primitive(PrimitiveType::Cube));
  EXPECT_EQ(copy.GetComponent<engine::MeshRenderer>()->sharedMaterial(),
            MaterialLibrary::Default());
}

TEST_F(SceneObjectsTest, TextMeshHoldsItsLookAndIsCopied) {
  auto& label = GameObject::Create("NameText").AddComponent<engine::TextMesh>();
  label.SetText("YOU");
  label.SetFontSize(48);
  label.SetCharacterSize(0.1f);
  label.SetColor(Color::yellow());
  label.SetAnchor(engine::TextAnchor::MiddleCenter);
  label.SetAlignment(engine::TextAlignment::Center);
  // A negative size is stored as 0, not refused: the earlier 48 is gone after this call.
  label.SetFontSize(-3);
  EXPECT_EQ(label.fontSize(), 0);

  // Set back to 48 so that the copy has a size to carry over that differs from the clamped 0.
  label.SetFontSize(48);
  GameObject& copy = engine::Object::Instantiate(label.gameObject());
  auto* copied = copy.GetComponent<engine::TextMesh>();
  EXPECT_EQ(copied->text(), "YOU");
  EXPECT_EQ(copied->fontSize(), 48);
  EXPECT_FLOAT_EQ(copied->characterSize(), 0.1f);
  EXPECT_EQ(copied->color(), Color::yellow());
  EXPECT_EQ(copied->anchor(), engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(copied->alignment(), engine::TextAlignment::Center);
}

TEST_F(SceneObjectsTest, RenderComponentsAreRegistered) {
  // Names are matched as strings, so renaming a component type has to be followed here and
  // wherever its name is authored.
  for (const char* name : {"MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "ParticleSystem",
                           "TextMesh", "RenderAssets"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine::ComponentRegistry::Contains(name));
  }
}

TEST_F(SceneObjectsTest, MaterialDefinitionsFillTheLibraryOnce) {
  // No shader is given, which is why the check further down expects "Standard".
  engine::MaterialDefinition body;
  body.name = "Body";
  body.colors = {{"_Color", Color::red()}};
  body.floats = {{"_BumpScale", 0.3f}};
  // Called by hand where a loader would call it after filling the fields; this call is what puts
  // the material into the library. The "_Color" entry comes back through color(), and other floats
  // through GetFloat().
  body.OnAfterDeserialize();
  auto material = MaterialLibrary::Find("Body");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->shader(), "Standard");
  EXPECT_EQ(material->color(), Color::red());
  EXPECT_FLOAT_EQ(material->GetFloat("_BumpScale"), 0.3f);

  // Loading again keeps the shared material as the game changed it.
  material->SetColor(Color::green());
  // The definition still says red. Finding "Body" already registered, the second call leaves it
  // alone, so both the pointer and the green set by hand survive. Overwriting would undo changes
  // made during play whenever the assets load again.
  body.OnAfterDeserialize();
  EXPECT_EQ(MaterialLibrary::Find("Body"), material);
  EXPECT_EQ(material->color(), Color::green());
}

TEST_F(SceneObjectsTest, MeshDefinitionsFillTheLibrary) {
  engine::MeshDefinition athlete{"Athlete", "Capsule", {"Fat", "Fit"}};
  athlete.OnAfterDeserialize();
  auto mesh = MeshLibrary::Find("Athlete");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->shape(), PrimitiveType::Capsule);
  // Shape indexes follow the order of the authored list: "Fat" is 0, "Fit" is 1.
  EXPECT_EQ(mesh->GetBlendShapeIndex("Fit"), 1);

  engine::LogCapture log;
  // An unknown shape name costs the mesh its shape but not its place in the library. It is logged,
  // yet Find("Odd") below still returns a mesh, whose shape() is empty.
  engine::MeshDefinition odd{"Odd", "Teapot", {}};
  odd.OnAfterDeserialize();
  // With no name there is no key to register under, so this one ends in a message alone.
  engine::MaterialDefinition unnamed;
  unnamed.OnAfterDeserialize();
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{"RenderAssets: mesh 'Odd': unknown shape 'Teapot'",
                                      "RenderAssets: a material needs a name"}));
  EXPECT_EQ(MeshLibrary::Find("Odd")->shape(), std::nullopt);
}

}  // namespace
