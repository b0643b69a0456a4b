#pragma once
// MakeDragRig: what a Dragger needs around it to pick things up with a finger, an input catcher
// over the whole screen and a main camera to cast rays from.
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "game/flow/InputController.h"
#include "tests/engine/ui/UiTestKit.h"

namespace sc::test {

// Makes the catcher (with its InputController) and the main camera at `cameraAt`.
inline engine::Camera& MakeDragRig(const engine::Vector3& cameraAt) {
  engine::GameObject& canvas = MakeCanvas("Canvas");
  MakeImage("Catcher", canvas.transform(), {0, 0}, engine::Canvas::ScreenSize())
      .gameObject()
      .AddComponent<game::InputController>();
  engine::GameObject& view = engine::GameObject::Create("Main Camera");
  view.SetTag(engine::Camera::MainCameraTag);
  view.transform().SetPosition(cameraAt);
  return view.AddComponent<engine::Camera>();
}

}  // namespace sc::test
