// Shared materials against per-renderer instances, authored names, and copies.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/FieldSetter.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::LogCapture;
using engine::Material;
using engine::MaterialLibrary;
using engine::MeshRenderer;
using engine::Object;
using sc::test::FieldSetter;

// Each test starts with a white "Body" material that is held here and in the library under the
// same pointer. The tests compare pointers more than values, because a fresh copy has the same
// colour as its source and only identity tells a shared material from an instance.
class RendererTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    _body = std::make_shared<Material>("Standard", "Body");
    _body->SetColor(Color::white());
    MaterialLibrary::Register(_body);
  }
  // The library is static state that outlives a test, so a "Body" left behind would meet the next
  // SetUp's registration.
  void TearDown() override { MaterialLibrary::Clear(); }

  // Renderers made here all point at the one _body, so a change through one of them is visible
  // through the rest.
  MeshRenderer& MakeRenderer(const char* name) {
    auto& renderer = GameObject::Create(name).AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(_body);
    return renderer;
  }

  std::shared_ptr<Material> _body;
};

TEST_F(RendererTest, SharedMaterialChangesReachEveryUser) {
  MeshRenderer& a = MakeRenderer("A");
  MeshRenderer& b = MakeRenderer("B");
  a.sharedMaterial()->SetColor(Color::red());
  EXPECT_EQ(b.sharedMaterial()->color(), Color::red());
  EXPECT_EQ(_body->color(), Color::red());
  // Reading or editing through sharedMaterial() must not make a copy.
  EXPECT_FALSE(a.isInstanced());
}

TEST_F(RendererTest, MaterialMakesOneInstancePerRendererOnFirstAccess) {
  MeshRenderer& a = MakeRenderer("A");
  MeshRenderer& b = MakeRenderer("B");
  // The first material() call copies _body and puts the copy into a's slot. Later calls to
  // material() and sharedMaterial() on a return that same copy, while b keeps _body.
  const std::shared_ptr<Material> instance = a.material();
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(instance, _body);
  EXPECT_EQ(instance->name(), "Body (Instance)");
  EXPECT_EQ(a.material(), instance);  // made once
  EXPECT_EQ(a.sharedMaterial(), instance);
  EXPECT_TRUE(a.isInstanced());

  instance->SetColor(Color::green());
  EXPECT_EQ(_body->color(), Color::white());
  EXPECT_EQ(b.sharedMaterial()->color(), Color::white());
  // The instance is not entered in the library in place of its source, so new lookups of "Body"
  // still get the white original.
  EXPECT_EQ(MaterialLibrary::Find("Body"), _body);

  // Assigning again drops the copy.
  a.SetSharedMaterial(_body);
  EXPECT_FALSE(a.isInstanced());
  EXPECT_EQ(a.sharedMaterial()->color(), Color::white());
}

TEST_F(RendererTest, MaterialsInstancesEverySlot) {
  auto outline = std::make_shared<Material>("Unlit/Color", "Outline");
  MeshRenderer& renderer = GameObject::Create("A").AddComponent<MeshRenderer>();
  renderer.SetSharedMaterials({_body, outline});
  // materials() fills both slots with copies in one call. The material() call below must then hand
  // back slot 0's copy, not make another.
  const auto instances = renderer.materials();
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_NE(instances[0], _body);
  EXPECT_NE(instances[1], outline);
  EXPECT_EQ(renderer.material(), instances[0]);
  EXPECT_TRUE(renderer.isInstanced(1));
  // Slots 0 and 1 exist, so 2 is one past the end; the query answers false there.
  EXPECT_FALSE(renderer.isInstanced(2));
}

TEST_F(RendererTest, AuthoredNamesResolveThroughTheLibraryOnFirstUse) {
  auto outline = std::make_shared<Material>("Unlit/Color", "Outline");
  MeshRenderer& renderer = GameObject::Create("A").AddComponent<MeshRenderer>();
  FieldSetter authored;
  authored.Texts("_materials", {"Body", "Outline"});
  renderer.Fields(authored);
  // Registered after the fields were read: resolution waits for the first use.
  MaterialLibrary::Register(outline);
  // The resolved list keeps the authored order, so "Body" lands in slot 0 and "Outline" in slot 1.
  EXPECT_EQ(renderer.sharedMaterials(), (std::vector<std::shared_ptr<Material>>{_body, outline}));
}

TEST_F(RendererTest, UnknownAuthoredNameLeavesTheSlotEmpty) {
  MeshRenderer& renderer = GameObject::Create("A").AddComponent<MeshRenderer>();
  FieldSetter authored;
  authored.Texts("_materials", {"Missing"});
  renderer.Fields(authored);
  // Capture starts after Fields(), so the expected message has to come from the first access and
  // not from reading the names.
  LogCapture log;
  EXPECT_EQ(renderer.sharedMaterial(), nullptr);
  EXPECT_EQ(renderer.material(), nullptr);
  // Two accesses give one message: a name that failed to resolve is not looked up, or at least not
  // reported, again. material() also returns null for the empty slot instead of making an
  // instance.
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"MaterialLibrary: no material named 'Missing'"});
}

TEST_F(RendererTest, InstantiateKeepsLibraryAndRuntimeMaterials) {
  MeshRenderer& original = MakeRenderer("A");
  GameObject& copyObject = Object::Instantiate(original.gameObject());
  EXPECT_EQ(copyObject.GetComponent<MeshRenderer>()->sharedMaterial(), _body);

  // From here the original holds a runtime instance that the library doesn't know, so the second
  // clone can't recover it by name and must carry the pointer itself.
  const auto instance = original.material();
  GameObject& second = Object::Instantiate(original.gameObject());
  ASSERT_NE(second.GetComponent<MeshRenderer>(), nullptr);
  MeshRenderer& copy = *second.GetComponent<MeshRenderer>();
  // Unity's rule: the clone references the same instance until it makes its own.
  EXPECT_EQ(copy.sharedMaterial(), instance);
  // The pointer the clone received is already an instance, but not its own. Asking for material()
  // must still copy it, or edits to the clone would change the original.
  EXPECT_NE(copy.material(), instance);
}

TEST_F(RendererTest, MeshFilterResolvesPrimitivesAndAuthoredMeshes) {
  GameObject& object = GameObject::Create("A");
  auto& filter = object.AddComponent<engine::MeshFilter>();
  EXPECT_EQ(filter.sharedMesh(), nullptr);
  FieldSetter authored;
  authored.Text("_mesh", "Capsule");
  filter.Fields(authored);
  ASSERT_NE(filter.mesh(), nullptr);
  // An authored primitive name gives the library's own mesh object, not an equal one.
  EXPECT_EQ(filter.mesh(), engine::MeshLibrary::Primitive(engine::PrimitiveType::Capsule));

  LogCapture log;
  // Reading the fields a second time must discard the Capsule resolved before; a stale mesh would
  // hide the unknown name.
  authored.Text("_mesh", "Nope");
  filter.Fields(authored);
  EXPECT_EQ(filter.sharedMesh(), nullptr);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"MeshLibrary: no mesh named 'Nope'"});
}

TEST_F(RendererTest, VisibleWhileActiveAndEnabled) {
  MeshRenderer& renderer = MakeRenderer("A");
  EXPECT_TRUE(renderer.isVisible());
  renderer.SetEnabled(false);
  EXPECT_FALSE(renderer.isVisible());
  // Enabled again first, so that the last check fails or passes on the inactive object alone.
  renderer.SetEnabled(true);
  renderer.gameObject().SetActive(false);
  EXPECT_FALSE(renderer.isVisible());
}

}  // namespace
