// Blend shapes: names to indexes, weights per renderer, out-of-range indexes, and bones.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/FieldSetter.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::Mesh;
using engine::MeshLibrary;
using engine::SkinnedMeshRenderer;

// Gives each test a renderer on an object named "Body" with a four-shape mesh. Object and mesh
// names matter, since the expected log messages quote both.
class SkinnedMeshRendererTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    // Has no primitive shape. The names take indexes 0 to 3 in this order, and the tests rely on
    // those numbers.
    _mesh = std::make_shared<Mesh>(
        "Athlete", std::nullopt, std::vector<std::string>{"Fat", "Fit", "MouthOpen", "MouthWide"});
    _renderer = &GameObject::Create("Body").AddComponent<SkinnedMeshRenderer>();
    _renderer->SetSharedMesh(_mesh);
  }
  // Needed for the test that registers _mesh; the library would otherwise keep "Athlete" for later
  // tests.
  void TearDown() override { MeshLibrary::Clear(); }

  std::shared_ptr<Mesh> _mesh;
  // Not owned here: the component belongs to its game object, so the pointer is good only while
  // that object lives.
  SkinnedMeshRenderer* _renderer = nullptr;
};

TEST_F(SkinnedMeshRendererTest, BlendShapeIndexesByName) {
  struct Case {
    const char* name;
    int index;
  };
  // Matching is exact, including case, so "fat" misses "Fat". An empty or unknown name gives -1,
  // which callers must check, as the weight setters treat it as out of range.
  for (const Case& c : {Case{"Fat", 0}, Case{"Fit", 1}, Case{"MouthWide", 3}, Case{"fat", -1},
                        Case{"", -1}, Case{"Thin", -1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_mesh->GetBlendShapeIndex(c.name), c.index);
  }
  EXPECT_EQ(_mesh->blendShapeCount(), 4);
  EXPECT_EQ(_mesh->GetBlendShapeName(2), "MouthOpen");
}

TEST_F(SkinnedMeshRendererTest, WeightsStartAtZeroAndKeepWhatIsSet) {
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(_renderer->GetBlendShapeWeight(i), 0.0f);
  _renderer->SetBlendShapeWeight(0, 40);
  _renderer->SetBlendShapeWeight(1, 0);
  _renderer->SetBlendShapeWeight(3, 120);  // overshoot is kept, as Unity
  EXPECT_FLOAT_EQ(_renderer->GetBlendShapeWeight(0), 40.0f);
  EXPECT_FLOAT_EQ(_renderer->GetBlendShapeWeight(1), 0.0f);
  EXPECT_FLOAT_EQ(_renderer->GetBlendShapeWeight(3), 120.0f);
}

TEST_F(SkinnedMeshRendererTest, WeightsArePerRendererOnASharedMesh) {
  auto& other = GameObject::Create("Rival").AddComponent<SkinnedMeshRenderer>();
  other.SetSharedMesh(_mesh);
  // Weights are stored in the renderer and not in the mesh; otherwise two characters with one mesh
  // would change shape together.
  _renderer->SetBlendShapeWeight(1, 30);
  EXPECT_FLOAT_EQ(other.GetBlendShapeWeight(1), 0.0f);
}

TEST_F(SkinnedMeshRendererTest, OutOfRangeIndexesAreLoggedAndIgnored) {
  LogCapture log;
  // A bad index is logged and the call has no other effect; a read returns 0. With four shapes,
  // valid indexes are 0 to 3, and the same check covers too high and negative.
  _renderer->SetBlendShapeWeight(9999, 50);
  EXPECT_FLOAT_EQ(_renderer->GetBlendShapeWeight(-1), 0.0f);
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{
                "SkinnedMeshRenderer 'Body': blend shape index 9999 out of range (mesh 'Athlete' "
                "has 4)",
                "SkinnedMeshRenderer 'Body': blend shape index -1 out of range (mesh 'Athlete' "
                "has 4)"}));
  // Shows that the write to 9999 was dropped, not clamped to index 3.
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(_renderer->GetBlendShapeWeight(i), 0.0f);
}

TEST_F(SkinnedMeshRendererTest, NoMeshHasNoShapes) {
  auto& bare = GameObject::Create("Bare").AddComponent<SkinnedMeshRenderer>();
  LogCapture log;
  // Without a mesh the shape count is 0, so even index 0 is out of range, and the message has to
  // use 'none' as there is no mesh to name.
  bare.SetBlendShapeWeight(0, 10);
  EXPECT_EQ(log.Texts(),
            std::vector<std::string>{"SkinnedMeshRenderer 'Bare': blend shape index 0 out of range "
                                     "(mesh 'none' has 0)"});
}

TEST_F(SkinnedMeshRendererTest, AuthoredMeshNameResolvesAndCopiesKeepWeights) {
  // The mesh must be in the library before the authored name is first resolved, which happens in
  // the sharedMesh() check below.
  MeshLibrary::Register(_mesh);
  auto& authored = GameObject::Create("Authored").AddComponent<SkinnedMeshRenderer>();
  sc::test::FieldSetter fields;
  fields.Text("_mesh", "Athlete");
  authored.Fields(fields);
  EXPECT_EQ(authored.sharedMesh(), _mesh);
  // Index 2 passes the range check because the resolved mesh has four shapes.
  authored.SetBlendShapeWeight(2, 65);

  GameObject& copy = engine::Object::Instantiate(authored.gameObject());
  auto* copied = copy.GetComponent<SkinnedMeshRenderer>();
  // The copy shares the mesh by pointer but takes its own copy of the weights.
  EXPECT_EQ(copied->sharedMesh(), _mesh);
  EXPECT_FLOAT_EQ(copied->GetBlendShapeWeight(2), 65.0f);
}

TEST_F(SkinnedMeshRendererTest, BonesAndRootBoneAreRemappedOnCopy) {
  // The skin sits on the root and its bones are below it, so the clone contains a counterpart for
  // each bone.
  GameObject& rig = GameObject::Create("Rig");
  GameObject& hips = GameObject::Create("Hips", rig.transform());
  GameObject& spine = GameObject::Create("Spine", hips.transform());
  auto& skin = rig.AddComponent<SkinnedMeshRenderer>();
  skin.SetBones({&hips.transform(), &spine.transform()});
  skin.SetRootBone(&hips.transform());

  GameObject& copy = engine::Object::Instantiate(rig);
  auto* copied = copy.GetComponent<SkinnedMeshRenderer>();
  ASSERT_EQ(copied->bones().size(), 2u);
  // The expected bones are found by path inside the copy. If the pointers were copied as they are,
  // they would still name the original's Hips and Spine, and moving the copy's skeleton would not
  // move its skin.
  EXPECT_EQ(copied->rootBone(), copy.transform().Find("Hips"));
  EXPECT_EQ(copied->bones()[1].get(), copy.transform().Find("Hips/Spine"));
}

TEST(MeshTest, DuplicateShapeNamesAreRefused) {
  Mesh mesh("Body");
  EXPECT_EQ(mesh.AddBlendShape("Fat"), 0);
  LogCapture log;
  // Adding a name twice returns the index it already has, here 0, so a caller can use the result
  // either way. The count stays at 1 and existing indexes don't shift.
  EXPECT_EQ(mesh.AddBlendShape("Fat"), 0);
  EXPECT_EQ(mesh.blendShapeCount(), 1);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Mesh 'Body': blend shape 'Fat' already exists"});
}

TEST(MeshTest, PrimitivesAreBuiltInAndReserved) {
  for (auto type : {engine::PrimitiveType::Sphere, engine::PrimitiveType::Capsule,
                    engine::PrimitiveType::Cylinder, engine::PrimitiveType::Cube,
                    engine::PrimitiveType::Plane, engine::PrimitiveType::Quad}) {
    // Primitives are available without any registration, and looking one up by its name must give
    // the same object as asking by type.
    const auto mesh = MeshLibrary::Primitive(type);
    SCOPED_TRACE(mesh->name());
    EXPECT_EQ(mesh->shape(), type);
    EXPECT_EQ(MeshLibrary::Find(engine::PrimitiveName(type)), mesh);
  }
  LogCapture log;
  // A built-in name can't be replaced: Register returns false and adds nothing, so this test
  // leaves no library state to clear.
  EXPECT_FALSE(MeshLibrary::Register(std::make_shared<Mesh>("Cube")));
  EXPECT_EQ(log.Texts(), std::vector<std::string>{
                             "MeshLibrary: 'Cube' is a built-in primitive; give the mesh another "
                             "name"});
}

}  // namespace
