#pragma once
// CustomizationSliders: the customization popup template opened on its own (no popup manager),
// so that a test shapes an athlete the way the player does: it moves the popup's sliders, which
// the popup reports every frame while it is open, and confirms with the popup's close.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Slider.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/characters/CharCustomizationPopUpParams.h"

namespace sc::test {

class CustomizationSliders {
 public:
  explicit CustomizationSliders(engine::Engine& engine) : _engine(engine) {
    const engine::GameObject* prefab = engine::Resources::Load("UI/CharCustomizationPopUp");
    EXPECT_TRUE(prefab) << engine::Resources::lastError();
    if (prefab)
      _popup = engine::Object::Instantiate(*prefab).GetComponent<game::CharCustomizationPopUp>();
  }

  // Opens the popup with a budget no test's values exceed, sliders at 0.
  void Open() {
    ASSERT_NE(_popup, nullptr);
    ASSERT_TRUE(_popup->OpenPopup(std::make_shared<game::CharCustomizationPopUpParams>(
        "CharCustomization", 3, framework::NavigationType::Queue, false, true)));
  }
  // Puts the sliders at these values and runs the frame in which the open popup reports them.
  void Drag(float fatFit, float arm, float leg) {
    if (!_popup)
      return;
    _popup->FatFitSlider()->SetValue(fatFit);
    _popup->ArmLenghtSlider()->SetValue(arm);
    _popup->LegLenghtSlider()->SetValue(leg);
    _engine.loop().Run(1);
  }
  void Confirm() {
    if (_popup)
      _popup->Close();
  }

  game::CharCustomizationPopUp* popup() const { return _popup; }

 private:
  engine::Engine& _engine;
  game::CharCustomizationPopUp* _popup = nullptr;
};

}  // namespace sc::test
