#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "game/characters/CharacterController.h"
#include "game/characters/CharacterData.h"
#include "game/characters/HeadCanvasPositionController.h"
#include "game/screens/CountryFlagsContainer.h"
#include "tests/game/characters/CharacterTestKit.h"
#include "tests/game/characters/CustomizationSliders.h"

namespace sc::test {
namespace {

using game::CharacterData;
using Types = CharacterData::CharacterTypes;

// The order matters: one test compares this list with CharacterData::_names index by index. The
// others use it only for membership and for its size.
const std::vector<std::string> kNames = {"Luke",   "Marianna", "Wilson",  "Annabel", "Marshall",
                                         "Dawson", "Anderson", "Jake",    "Ainsley", "Jacqueline",
                                         "Pierre", "Princess", "Ireland", "Sam",     "Maximo",
                                         "David",  "Hannah",   "Kristin", "Lia",     "Christine"};

bool IsRivalName(const std::string& name) {
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// A data object (with a flag container of two countries) and a plate reading it.
class NamePlateTest : public EngineTest {
 protected:
  // The fixed seed makes the random draws repeat from run to run. The root is switched off before
  // any component is added, so the controller does not fill the plate until a test has chosen a
  // type and activates the root.
  NamePlateTest() {
    engine::Random::InitState(11);
    root.SetActive(false);
    auto& flags = engine::GameObject::Create("Flags", root.transform());
    SetFields(flags.AddComponent<game::CountryFlagsContainer>(), root,
              R"({"_defaultFlag": "Flags/default",
                  "_flags": {"m_keys": ["tr", "jp"], "m_values": ["Flags/tr", "Flags/jp"]}})");
    data = &engine::GameObject::Create("Data", root.transform()).AddComponent<CharacterData>();
    auto& plate = engine::GameObject::Create("Plate", root.transform());
    engine::GameObject::Create("Name", plate.transform()).AddComponent<engine::TextMesh>();
    engine::GameObject::Create("Icon", plate.transform()).AddComponent<engine::Image>();
    controller = &plate.AddComponent<game::CharacterController>();
    SetFields(*controller, root,
              R"({"_characterData": "Data", "_nameText": "Plate/Name", "_image": "Plate/Icon"})");
  }
  // Builds the JSON by joining text, so type 1 ends as "_characterType": 1}. The type is a plain
  // int so that a test can also pass a value outside the enum, such as 7.
  void SetType(int type) {
    SetFields(*data, root,
              R"({"_arrow": "UI/PlayerArrow", "_countryFlagsContainer": "Flags",
                  "_characterType": )" +
                  std::to_string(type) + "}");
  }
  std::string Name() const { return controller->NameText()->text(); }
  std::string Sprite() const { return controller->Image()->sprite(); }

  // Created by its member initialiser, which runs before the constructor body that parents
  // everything else to it.
  engine::GameObject& root = engine::GameObject::Create("Contestant");
  CharacterData* data = nullptr;
  game::CharacterController* controller = nullptr;
};

TEST(CharacterDataNames, TheTwentyRivalNamesInOrder) {
  ASSERT_EQ(CharacterData::_names.size(), kNames.size());
  for (size_t i = 0; i < kNames.size(); ++i)
    EXPECT_EQ(CharacterData::_names[i], kNames[i]) << i;
}

TEST_F(NamePlateTest, ThePlayerIsYouWithTheArrow) {
  SetType(0);
  EXPECT_EQ(data->GetName(Types::Character), "YOU");
  EXPECT_EQ(data->GetSprite(Types::Character), "UI/PlayerArrow");
  root.SetActive(true);
  EXPECT_EQ(controller->CharacterData(), data);
  EXPECT_EQ(Name(), "YOU");
  EXPECT_EQ(Sprite(), "UI/PlayerArrow");
}

// With 400 uniform draws, the chance of missing at least one of twenty names is about 20 *
// 0.95^400, or roughly 2.5e-8, so the set is expected to hold them all.
TEST_F(NamePlateTest, ARivalDrawsANameAndAFlagOnEveryCall) {
  SetType(1);
  std::set<std::string> names, flags;
  for (int i = 0; i < 400; ++i) {
    const std::string name = data->GetName(Types::OpponentCharacter);
    EXPECT_TRUE(IsRivalName(name)) << name;
    names.insert(name);
    flags.insert(data->GetSprite(Types::OpponentCharacter));
  }
  EXPECT_EQ(names.size(), kNames.size()) << "uniform over all twenty";
  EXPECT_EQ(flags, (std::set<std::string>{"Flags/jp", "Flags/tr"}));
}

TEST_F(NamePlateTest, ARivalPlateGetsANewNameEachTimeItIsEnabled) {
  SetType(1);
  root.SetActive(true);
  std::set<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    // Name() reads the text on the plate and draws nothing, so the repeated calls here see the
    // same name.
    EXPECT_TRUE(IsRivalName(Name())) << Name();
    EXPECT_TRUE(Sprite() == "Flags/tr" || Sprite() == "Flags/jp") << Sprite();
    seen.insert(Name());
    // Switching the component off and on is what triggers the next draw; the root stays active
    // throughout.
    controller->SetEnabled(false);
    controller->SetEnabled(true);
  }
  // The draws may repeat, so the bound is kept well below both the 30 rounds and the twenty names.
  EXPECT_GT(seen.size(), 5u);
}

TEST_F(NamePlateTest, AnOutOfRangeTypeIsAnErrorAndLeavesThePlate) {
  SetType(7);
  // Set while the root is still inactive, so any write made on activation would replace this
  // marker.
  controller->NameText()->SetText("before");
  engine::LogCapture log;
  root.SetActive(true);
  EXPECT_EQ(
      log.Texts(engine::LogType::Error),
      std::vector<std::string>{"CharacterController: character type 7 is out of range (0..1)"});
  EXPECT_EQ(Name(), "before");
}

TEST_F(NamePlateTest, WithoutAFlagContainerARivalHasNoPicture) {
  // The container is cleared explicitly because the reference would otherwise be left to whatever
  // the data object already held.
  SetFields(*data, root, R"({"_characterType": 1, "_countryFlagsContainer": null})");
  engine::LogCapture log;
  EXPECT_EQ(data->GetSprite(Types::OpponentCharacter), "");
  EXPECT_TRUE(log.Contains("no country flags container"));
}

TEST_F(NamePlateTest, APlateWithoutAPictureOnlySetsTheText) {
  SetType(0);
  SetFields(*controller, root, R"({"_image": null})");
  root.SetActive(true);
  EXPECT_EQ(Name(), "YOU");
  EXPECT_EQ(controller->Image(), nullptr);
}

class HeadCanvasTest : public EngineTest {
 protected:
  // Starts with no tracked transform; Track() binds the head later. The offset lifts the plate by
  // 0.5 on y only.
  HeadCanvasTest() {
    head.transform().SetPosition({1, 2, 3});
    plate.SetActive(false);
    canvas = &plate.AddComponent<game::HeadCanvasPositionController>();
    SetFields(*canvas, plate, R"({"_trackedTransform": null, "_offset": [0, 0.5, 0]})");
  }
  // Puts the head and the plate under one common parent, so that the path "Head" can be resolved
  // from it. Call it before activating the plate.
  void Track() {
    // The head lives outside the plate's tree, so it is bound here rather than by path.
    auto& scene = engine::GameObject::Create("Scene");
    head.transform().SetParent(&scene.transform());
    plate.transform().SetParent(&scene.transform());
    SetFields(*canvas, scene, R"({"_trackedTransform": "Head"})");
  }
  engine::GameObject& head = engine::GameObject::Create("Head");
  engine::GameObject& plate = engine::GameObject::Create("Plate");
  game::HeadCanvasPositionController* canvas = nullptr;
};

TEST_F(HeadCanvasTest, SitsAboveTheHeadAndFollowsTheLegs) {
  Track();
  plate.SetActive(true);
  EXPECT_EQ(plate.transform().position(), engine::Vector3(1, 2.5f, 3));
  head.transform().SetPosition({1, 2.4f, 3});
  Frames(1);
  EXPECT_EQ(plate.transform().position(), engine::Vector3(1, 2.5f, 3))
      << "moves on leg changes only";
  CustomizationSliders sliders(engine());
  sliders.Open();
  sliders.Drag(0, 0, 1);
  EXPECT_FLOAT_EQ(plate.transform().position().y, 2.9f);
  plate.SetActive(false);
  head.transform().SetPosition({0, 0, 0});
  sliders.Drag(0, 0, -1);
  EXPECT_FLOAT_EQ(plate.transform().position().y, 2.9f) << "not listening while disabled";
}

TEST_F(HeadCanvasTest, FacesTheMainCameraEveryFrame) {
  Track();
  auto& cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject.SetTag(engine::Camera::MainCameraTag);
  cameraObject.AddComponent<engine::Camera>();
  // Same x and y as the plate at (1, 2.5, 3) but 10 units behind it on z, so facing the camera
  // means a forward of (0, 0, -1).
  cameraObject.transform().SetPosition({1, 2.5f, -7});
  plate.SetActive(true);
  Frames(1);
  const engine::Vector3 forward = plate.transform().forward();
  EXPECT_NEAR(forward.x, 0, 1e-5);
  EXPECT_NEAR(forward.y, 0, 1e-5);
  EXPECT_NEAR(forward.z, -1, 1e-5);
  // Now 10 units away along +x at the plate's own height and depth, so forward turns to +x within
  // one frame.
  cameraObject.transform().SetPosition({11, 2.5f, 3});
  Frames(1);
  EXPECT_NEAR(plate.transform().forward().x, 1, 1e-5);
}

}  // namespace
}  // namespace sc::test
