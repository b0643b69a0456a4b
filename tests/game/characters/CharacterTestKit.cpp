/*
 * Builds the objects that the character tests run on. MakeRig puts together a small athlete in
 * code and feeds the controller its fields as JSON, through the reader and path lookup that
 * SetFields sets up, before activating it. PopupScene supplies a navigation root with a popup
 * manager, and ScopedResources redirects the resource loader to a private copy of the game's
 * folders. The last two change state shared by the whole process, so their destructors put it back
 * for the next test.
 */
#include "tests/game/characters/CharacterTestKit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Transform.h"
#include "engine/json/JsonUtility.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/ObjectPaths.h"
#include "engine/resources/Resources.h"

namespace sc::test {

namespace {

// The position is local to the parent, so the skeleton below is written as offsets from bone to
// bone.
engine::GameObject& Child(const std::string& name, engine::Transform& parent,
                          engine::Vector3 position = {0, 0, 0}) {
  engine::GameObject& child = engine::GameObject::Create(name, parent);
  child.transform().SetLocalPosition(position);
  return child;
}

// The order of the shapes gives their blend indices: Fat is 0 and Fit is 1, which the indices in
// the controller's JSON rely on.
std::shared_ptr<engine::Mesh> RigMesh(const std::string& name, std::vector<std::string> shapes) {
  auto mesh =
      std::make_shared<engine::Mesh>(name, engine::PrimitiveType::Capsule, std::move(shapes));
  engine::MeshLibrary::Register(mesh);
  return mesh;
}

}  // namespace

// Sets authored fields the way a template does, references by path from `root`.
void SetFields(engine::Component& component, engine::GameObject& root, const std::string& json) {
  const engine::Json fields = engine::Json::parse(json);
  const engine::ObjectPaths paths({&root}, false);
  // The reader works with the JSON and the path table held in this function, so both are declared
  // before it and outlive it.
  engine::JsonFieldReader reader(
      fields, [&](const std::string& path, engine::RefField& field, std::string& problem) {
        return paths.Resolve(path, field, problem);
      });
  component.Fields(reader);
  // A failed ASSERT leaves only this function. MakeRig would carry on and activate the rig, with
  // the test already marked as failed.
  ASSERT_EQ(reader.Finish(), "");
}

TestRig MakeRig(const RigOptions& options) {
  TestRig rig;
  rig.root = &engine::GameObject::Create("Athlete");
  // Switched off before any component is added, so the controller cannot wake up with its fields
  // still unset.
  rig.root->SetActive(false);
  rig.turntable = &Child("Turntable", rig.root->transform()).transform();
  rig.gigi = &Child("Gigi", *rig.turntable);
  engine::Transform& hips = Child("mixamorig:Hips", rig.gigi->transform(), {0, 1, 0}).transform();
  rig.hips = &hips;
  engine::Transform& spine = Child("mixamorig:Spine", hips, {0, 0.1f, 0}).transform();
  engine::Transform& chest = Child("mixamorig:Spine1", spine, {0, 0.1f, 0}).transform();
  engine::Transform& neck = Child("mixamorig:Neck", chest, {0, 0.2f, 0}).transform();
  Child("mixamorig:Head", neck, {0, 0.1f, 0});
  for (const std::string side : {"Left", "Right"}) {
    // Mirrors the limbs: every x offset is negative on the left and positive on the right.
    const float x = side == "Left" ? -1.0f : 1.0f;
    // This offset and the one of the upper leg are repeated as StartLocalPos in the JSON below.
    // Change them together, since length by position starts from the JSON values and not from the
    // bones.
    engine::Transform& arm =
        Child("mixamorig:" + side + "Arm", chest, {x * 0.2f, 0.15f, 0}).transform();
    engine::Transform& fore =
        Child("mixamorig:" + side + "ForeArm", arm, {x * 0.25f, 0, 0}).transform();
    engine::Transform& hand =
        Child("mixamorig:" + side + "Hand", fore, {x * 0.25f, 0, 0}).transform();
    Child("mixamorig:" + side + "HandPinky1", hand, {x * 0.05f, 0, 0});
    engine::Transform& upLeg =
        Child("mixamorig:" + side + "UpLeg", hips, {x * 0.1f, -0.05f, 0}).transform();
    engine::Transform& leg = Child("mixamorig:" + side + "Leg", upLeg, {0, -0.45f, 0}).transform();
    Child("mixamorig:" + side + "Foot", leg, {0, -0.45f, 0});
    // Only the top bone of each limb is listed, left first, so index 0 is left and 1 is right. The
    // lower bones follow through the hierarchy.
    rig.armBones.push_back(&arm);
    rig.legBones.push_back(&upLeg);
  }
  // Body and head are given the same registered material, which lets tests tell the shared one
  // from the copy the controller makes.
  auto material = std::make_shared<engine::Material>("Standard", "TestSkin");
  engine::MaterialLibrary::Register(material);
  engine::GameObject& body = Child("Body", rig.gigi->transform());
  rig.body = &body.AddComponent<engine::SkinnedMeshRenderer>();
  rig.body->SetSharedMesh(RigMesh("TestBody", {"Fat", "Fit"}));
  rig.body->SetSharedMaterial(material);
  engine::GameObject& head = Child("HeadMesh", rig.gigi->transform());
  rig.head = &head.AddComponent<engine::SkinnedMeshRenderer>();
  // The head has no fit shape. Its FitBlendIndex of 9999 below lies outside the mesh's shapes, so
  // the controller must cope with an index that does not exist.
  rig.head->SetSharedMesh(RigMesh("TestHead", {"Fat"}));
  rig.head->SetSharedMaterial(material);
  rig.fatClothes = &Child("FatShirt", rig.gigi->transform());
  rig.normalClothes = &Child("NormalShirt", rig.gigi->transform());
  rig.fitClothes = &Child("FitShirt", rig.gigi->transform());

  rig.controller = &rig.root->AddComponent<game::CharacterCreationController>();
  rig.animator = &rig.root->AddComponent<engine::Animator>();
  // The animator begins switched off, so a test that finds it on knows that the controller did it.
  rig.animator->SetEnabled(false);
  // Paths start below the root, so Athlete is not part of them, and a single dot means the root
  // itself.
  const std::string G = "Turntable/Gigi";
  const std::string bones = G + "/mixamorig:Hips";
  const std::string arms = bones + "/mixamorig:Spine/mixamorig:Spine1";
  // Numbers pass through text with six decimals, -0.67 as -0.670000, so a factor may come back
  // slightly different from the option.
  SetFields(*rig.controller, *rig.root,
            R"({"_bodyType": )" + std::to_string(int(options.bodyType)) +
                R"(, "_pointsToCustomization": )" + std::to_string(options.points) +
                R"(, "_gigi": ")" + G + R"(:GameObject", "_animator": ".:Animator",
    "_armBones": [{"BoneTransform": ")" +
                arms + R"(/mixamorig:LeftArm:Transform", "StartLocalPos": [-0.2, 0.15, 0]},
                  {"BoneTransform": ")" +
                arms + R"(/mixamorig:RightArm:Transform", "StartLocalPos": [0.2, 0.15, 0]}],
    "_legBones": [{"BoneTransform": ")" +
                bones + R"(/mixamorig:LeftUpLeg:Transform", "StartLocalPos": [-0.1, -0.05, 0]},
                  {"BoneTransform": ")" +
                bones + R"(/mixamorig:RightUpLeg:Transform", "StartLocalPos": [0.1, -0.05, 0]}],
    "_blendShapeRefs": [{"BlendRenderer": ")" +
                G + R"(/Body:SkinnedMeshRenderer", "FatBlendIndex": 0, "FitBlendIndex": 1},
                        {"BlendRenderer": ")" +
                G + R"(/HeadMesh:SkinnedMeshRenderer", "FatBlendIndex": 0, "FitBlendIndex": 9999}],
    "_rotationParent": "Turntable:Transform",
    "_fatFitFactor": )" +
                std::to_string(options.fatFit) + R"(, "_hipsBone": ")" + bones +
                R"(:Transform", "_hipsLowHeight": 0.8, "_hipsTopHeight": 1.2,
    "_bodyMat": "TestSkin",
    "_bodyRenderers": [")" +
                G + R"(/Body:SkinnedMeshRenderer", ")" + G + R"(/HeadMesh:SkinnedMeshRenderer"],
    "_lenghtWithPos": )" +
                (options.lengthWithPos ? "true" : "false") + R"(,
    "_fatClothes": [")" +
                G + R"(/FatShirt:GameObject"],
    "_normalClothes": [")" +
                G + R"(/NormalShirt:GameObject"],
    "_fitClothes": [")" +
                G + R"(/FitShirt:GameObject"]})");
  // The controller starts here: a rival is finished when this returns, while a Custom body begins
  // its wait.
  rig.root->SetActive(true);
  return rig;
}

// The manager is created as a child of root, so root must stay the first of the two members in the
// class.
PopupScene::PopupScene()
    : root(engine::GameObject::Create("Navigation")),
      popups(engine::GameObject::Create("Popups", root.transform())
                 .AddComponent<framework::PopupManager>()) {
  // Clears what an earlier test may have left in Nav's static state before the new instance is
  // added.
  framework::Nav::ResetStaticState();
  auto& nav = root.AddComponent<framework::Nav>();
  nav.PopupManager = &popups;
}

PopupScene::~PopupScene() {
  framework::Nav::ResetStaticState();
}

ScopedResources::ScopedResources() : _previousRoot(engine::Resources::root()) {
  namespace fs = std::filesystem;
  // The copies come from the root still in force, so the loader is redirected only after they are
  // done.
  for (const char* folder : {"Characters", "Animation", "UI"})
    fs::copy(_previousRoot / folder, _folder.path() / folder, fs::copy_options::recursive);
  engine::Resources::SetRoot(_folder.path());
}

ScopedResources::~ScopedResources() {
  // This body runs before the members are destroyed, so the loader no longer points at the
  // temporary folder when that goes away.
  engine::Resources::SetRoot(_previousRoot);
}

// Creates missing parent folders and replaces a file that already exists. The path has to be
// relative: joining an absolute one would discard the temporary folder.
void ScopedResources::Write(const std::string& relative, const std::string& text) const {
  const std::filesystem::path file = _folder.path() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace sc::test
