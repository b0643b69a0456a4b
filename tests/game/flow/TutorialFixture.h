/*
 * Assembles the whole tutorial scene in the constructor, so a test body starts with hidden hints
 * already registered under their types. Tests play a hint through the controller, move time with
 * frames or touches, and count endings by passing countCompletion as the callback.
 */
#pragma once
// TutorialFixture: a screen with the input catcher (optional), the three hint views (hidden) and
// the tutorial controller that owns them, plus touch helpers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/DragTutorial.h"
#include "game/flow/HoldTutorial.h"
#include "game/flow/InputController.h"
#include "game/flow/TapTutorial.h"
#include "game/flow/TutorialController.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {

class TutorialFixture : public EngineTest {
 protected:
  // The canvas comes first because the other views are parented to it, and the hints are built
  // before the controller's dictionary refers to them.
  explicit TutorialFixture(bool withInput = true) {
    canvas = &MakeCanvas("Canvas");
    if (withInput) {
      // The catcher spans the whole screen, so a touch at any point of it can reach the input
      // controller.
      engine::Image& catcher =
          MakeImage("Catcher", canvas->transform(), {0, 0}, engine::Canvas::ScreenSize());
      catcher.gameObject().AddComponent<game::InputController>();
    }
    tap = &MakeHint<game::TapTutorial>("TapHint");
    hold = &MakeHint<game::HoldTutorial>("HoldHint");
    hold->holdPoint = &engine::RequireRectTransform(
        MakeImage("Ring", hold->transform(), {0, -60}, {80, 80}).gameObject());
    drag = &MakeHint<game::DragTutorial>("DragHint");
    // These points hang on the canvas and not on the drag hint. They lead 100 to the right and
    // then 200 up.
    for (engine::Vector2 point : {engine::Vector2{0, 0}, {100, 0}, {100, 200}})
      drag->pathTransforms().push_back(&MakeRect("Point", canvas->transform(), point).transform());
    controller = &engine::GameObject::Create("Tutorials").AddComponent<game::TutorialController>();
    controller->tutorialDictionary().Set(game::TutorialType::Tap, tap);
    controller->tutorialDictionary().Set(game::TutorialType::Hold, hold);
    controller->tutorialDictionary().Set(game::TutorialType::Drag, drag);
    Frames(1);
  }

  template <class T>
  T& MakeHint(const std::string& name) {
    engine::GameObject& root = MakeRect(name, canvas->transform(), {0, 0}, {600, 600});
    T& hint = root.AddComponent<T>();
    hint.HandImage = &engine::RequireRectTransform(
        MakeImage("Hand", root.transform(), {0, 0}, {120, 120}).gameObject());
    hint.Text =
        &MakeRect("Label", root.transform(), {0, 200}, {500, 80}).AddComponent<engine::Text>();
    // Hidden last, so it is Play that makes the hint visible.
    root.SetActive(false);
    return hint;
  }

  // A touch at the screen centre, on the hand of every hint.
  void Tap() {
    // Press and release fall in separate frames, so each is handled by itself. Two frames have
    // passed on return, enough for a dismissed hint to complete.
    input().Down(0, Screen({0, 0}));
    Frames(1);
    input().Up(0, Screen({0, 0}));
    Frames(1);
  }
  engine::PointerInput& input() { return engine::PointerInput::For(engine()); }
  engine::Vector3 HandScale(game::TutorialBase& hint) {
    return hint.HandImage->transform().localScale();
  }

  engine::GameObject* canvas = nullptr;
  game::TapTutorial* tap = nullptr;
  game::HoldTutorial* hold = nullptr;
  game::DragTutorial* drag = nullptr;
  game::TutorialController* controller = nullptr;
  int completed = 0;
  game::TutorialBase::Action countCompletion() {
    // Captures the fixture, so the callback may not run after the test object is gone.
    return [this] { ++completed; };
  }
};

}  // namespace sc::test
