#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/characters/CharCustomizationPopUpParams.h"
#include "tests/game/characters/CharacterTestKit.h"
#include "tests/support/FindDeep.h"

namespace sc::test {
namespace {

using game::CharacterCreationController;
using game::CharCustomizationPopUp;

// Turntable angle about y in (-180, 180].
float Spin(const engine::Transform& turntable) {
  // An angle of 350 becomes -10, so a turntable resting a hair below a full turn still compares as
  // close to 0.
  float y = std::fmod(turntable.localEulerAngles().y, 360.0f);
  return y > 180 ? y - 360 : y;
}

// The game's set-up: the popup template registered with a real popup manager under
// "CharCustomization", and the athlete template as the player.
class CustomizationFlowTest : public EngineTest {
 protected:
  CustomizationFlowTest() {
    const engine::GameObject* prefab = engine::Resources::Load("UI/CharCustomizationPopUp");
    EXPECT_TRUE(prefab) << engine::Resources::lastError();
    // Leaves the pointers null when the template is missing, and the tests stop at their first
    // ASSERT instead of crashing.
    if (!prefab)
      return;
    engine::GameObject& view = engine::Object::Instantiate(*prefab, &scene.popups.transform());
    popup = view.GetComponent<CharCustomizationPopUp>();
    // Registered under the key that the controller asks for. The athlete is created only after
    // this, so its request finds the popup.
    scene.popups.AddDefinition("CharCustomization", popup);
    Frames(1);  // the managers' first activation
    athlete = &engine::Object::Instantiate(*engine::Resources::Load("Characters/Athlete"));
    body = athlete->GetComponent<CharacterCreationController>();
    animator = athlete->GetComponent<engine::Animator>();
    // The turntable is the controller's rotation parent, the object that turns, and not the
    // athlete's root.
    turntable = body->RotationParent();
  }
  bool PopupShown() const { return scene.popups.ActivePopupView() == popup; }

  PopupScene scene;
  CharCustomizationPopUp* popup = nullptr;
  engine::GameObject* athlete = nullptr;
  CharacterCreationController* body = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* turntable = nullptr;
};

TEST_F(CustomizationFlowTest, ThePlayerSpinsWaitsShapesConfirmsAndComesToRest) {
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(turntable, nullptr);
  int done = 0;
  bool animatorOnWhenDone = true;
  auto subscription = body->CustomizationDone.Add([&] {
    ++done;
    animatorOnWhenDone = animator->enabled();
  });

  Seconds(0.5);
  EXPECT_NEAR(Spin(*turntable), 45, 1.5f) << "a full turn every 4 s";
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(popup->gameObject().activeSelf());
  Seconds(0.6);
  EXPECT_TRUE(PopupShown()) << "queued after 1 s and opened by the manager";
  EXPECT_EQ(popup->PointsToCustomization(), 3);
  EXPECT_EQ(popup->SkillPointsText()->text(), "Skill Points : 3");
  Seconds(0.4);  // the opening animation
  ASSERT_TRUE(popup->ConfirmButton()->gameObject().activeInHierarchy());
  EXPECT_NEAR(Spin(*turntable), 135, 2.0f);

  popup->FatFitSlider()->SetValue(1);
  popup->ArmLenghtSlider()->SetValue(-1);
  popup->LegLenghtSlider()->SetValue(1);
  Frames(1);
  EXPECT_EQ(popup->SkillPointsText()->text(), "Skill Points : 0");
  engine::Transform& gigi = body->Gigi()->transform();
  EXPECT_FLOAT_EQ(FindDeep(gigi, "mixamorig:LeftArm")->localScale().y, 0.75f);
  EXPECT_FLOAT_EQ(FindDeep(gigi, "mixamorig:RightUpLeg")->localScale().y, 1.25f);
  EXPECT_FLOAT_EQ(FindDeep(gigi, "mixamorig:Hips")->localPosition().y, 1.175f);
  EXPECT_TRUE(FindDeep(gigi, "Tank_Fit")->gameObject().activeSelf());
  EXPECT_FALSE(FindDeep(gigi, "Shirt_Normal")->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(body->BodyMaterial()->GetFloat("_BumpScale"), 1);
  EXPECT_EQ(done, 0);

  ASSERT_TRUE(popup->ConfirmButton()->Press());
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(animatorOnWhenDone);
  EXPECT_TRUE(animator->enabled());
  ASSERT_TRUE(animator->isHuman());
  EXPECT_FLOAT_EQ(animator->avatar()->Binding(engine::HumanBodyBones::Hips)->defaultPosition.y,
                  1.175f);
  EXPECT_FLOAT_EQ(body->LegLenghtFactor(), 1);
  EXPECT_FLOAT_EQ(body->ArmLenghtFactor(), -1);
  EXPECT_FLOAT_EQ(body->FatFitFactor(), 1);

  const float atConfirm = std::fabs(Spin(*turntable));
  Seconds(0.5);
  const float halfway = std::fabs(Spin(*turntable));
  EXPECT_LT(halfway, atConfirm);
  EXPECT_GT(halfway, 1);
  Seconds(0.55);
  EXPECT_NEAR(Spin(*turntable), 0, 1e-3) << "back at rest after 1 s";
  Seconds(1);
  EXPECT_NEAR(Spin(*turntable), 0, 1e-3) << "the turntable no longer spins";
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_EQ(scene.popups.ActivePopupView(), nullptr);

  // Shown again, its sliders no longer shape the confirmed body.
  ASSERT_TRUE(popup->OpenPopup(std::make_shared<game::CharCustomizationPopUpParams>(
      "CharCustomization", 3, framework::NavigationType::Queue, false, true)));
  popup->LegLenghtSlider()->SetValue(-1);
  Frames(1);
  EXPECT_FLOAT_EQ(FindDeep(gigi, "mixamorig:Hips")->localPosition().y, 1.175f)
      << "the body is final once confirmed";
  EXPECT_EQ(done, 1);
}

TEST_F(CustomizationFlowTest, TheConfirmButtonIsHiddenWhileThePopupAnimates) {
  ASSERT_NE(popup, nullptr);
  // Only about 0.1 s after the popup opened, so its opening animation is still running. The 0.4 s
  // below take it past the end.
  Seconds(1.1);
  ASSERT_TRUE(PopupShown());
  EXPECT_FALSE(popup->ConfirmButton()->gameObject().activeInHierarchy());
  Seconds(0.4);
  EXPECT_TRUE(popup->ConfirmButton()->gameObject().activeInHierarchy());
}

TEST_F(CustomizationFlowTest, TheNamePlateFollowsTheLegsDuringCustomization) {
  ASSERT_NE(popup, nullptr);
  Seconds(1.5);
  engine::Transform* plate = athlete->transform().Find("NamePlate");
  // Measured once the popup is open with its sliders at 0, when the hips stand at 0.95. The plate
  // must then rise by the hips' own change, 1.175 - 0.95 = 0.225.
  const float before = plate->position().y;
  popup->LegLenghtSlider()->SetValue(1);
  // The plate may hear the frame's leg event before the body does; the event comes every frame.
  Frames(2);
  EXPECT_NEAR(plate->position().y - before, 1.175f - 0.95f, 1e-4);
}

// The popup included in a scene and registered by path, as the game scene does it.
class PopupInSceneTest : public EngineTest {
 protected:
  PopupInSceneTest() {
    // The scene brings its own Nav, so static state from an earlier test is cleared before it is
    // loaded.
    framework::Nav::ResetStaticState();
    // The private resource folder is already in place, because members are built before this body
    // runs. The scene file therefore lands in the copy, next to the templates that it names.
    _resources.Write("Scenes/Customize.json", R"({"roots": [
      {"name": "Navigation",
       "components": [{"type": "Nav", "fields": {"PopupManager": "Navigation/Popups:PopupManager"}}],
       "children": [
         {"name": "Popups",
          "components": [
            {"type": "Canvas", "fields": {"_sortingOrder": 10}},
            {"type": "PopupManager", "fields": {"Variations": {"m_keys": ["Default"], "m_values": [
              {"m_keys": ["CharCustomization"],
               "m_values": ["Navigation/Popups/CharCustomizationPopUp"]}]}}}],
          "children": [{"name": "CharCustomizationPopUp", "prefab": "UI/CharCustomizationPopUp"}]}]},
      {"name": "Player", "prefab": "Characters/Athlete"}]})");
  }
  // Runs before the resource folder is destroyed, so Nav is reset while the loader still uses the
  // copy.
  ~PopupInSceneTest() override { framework::Nav::ResetStaticState(); }
  ScopedResources _resources;
};

TEST_F(PopupInSceneTest, OpensForThePlayerFitsThePortraitScreenAndTakesTouches) {
  const auto roots = engine::SceneLoader::Load("Scenes/Customize");
  ASSERT_TRUE(roots) << engine::Resources::lastError();
  auto* body = roots->back()->GetComponent<CharacterCreationController>();
  int done = 0;
  auto subscription = body->CustomizationDone.Add([&] { ++done; });
  Seconds(1.6);
  framework::PopupManager* popups = framework::Nav::Popup();
  ASSERT_NE(popups, nullptr);
  auto* popup = dynamic_cast<CharCustomizationPopUp*>(popups->ActivePopupView());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ContentType, "CharCustomization");

  // Every control lies on the 1080 x 1920 screen, below the athlete and without overlapping.
  const engine::Rect screen{0, 0, 1080, 1920};
  std::vector<engine::Rect> controls;
  for (engine::Component* control : std::vector<engine::Component*>{
           popup->FatFitSlider(), popup->ArmLenghtSlider(), popup->LegLenghtSlider(),
           popup->ConfirmButton(), popup->SkillPointsText()}) {
    const engine::Rect rect =
        control->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    SCOPED_TRACE(control->gameObject().name());
    EXPECT_TRUE(screen.Contains(rect.min()) && screen.Contains(rect.max()));
    EXPECT_LT(rect.max().y, 960) << "the upper half shows the athlete";
    EXPECT_GT(rect.width, 200);
    for (const engine::Rect& other : controls)
      EXPECT_TRUE(rect.max().y <= other.min().y || rect.min().y >= other.max().y);
    controls.push_back(rect);
  }

  // A finger drags the fat/fit slider's handle to three quarters and taps the confirm button.
  auto& input = engine::PointerInput::For(engine());
  const engine::Rect fatFit = popup->FatFitSlider()->DragArea().screenRect();
  const engine::Vector2 start = fatFit.center();
  input.Down(0, start);
  Frames(1);
  input.Move(0, start + engine::Vector2(fatFit.width * 0.375f, 0));
  Frames(1);
  input.Up(0, start + engine::Vector2(fatFit.width * 0.375f, 0));
  Frames(2);
  EXPECT_NEAR(popup->FatFitSlider()->value(), 0.75f, 0.01f);
  EXPECT_NEAR(body->FatFitFactor(), 0.75f, 0.01f);
  EXPECT_EQ(popup->SkillPointsText()->text().rfind("Skill Points : 2.2", 0), 0u)
      << popup->SkillPointsText()->text();
  input.Down(0, controls[3].center());
  Frames(1);
  input.Up(0, controls[3].center());
  Frames(1);
  EXPECT_EQ(done, 1);
  Seconds(0.5);
  EXPECT_EQ(popups->ActivePopupView(), nullptr);
}

}  // namespace
}  // namespace sc::test
