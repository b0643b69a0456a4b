#pragma once
// BotScreen: what the bot can see of the screen: where a UI element or a scene object appears,
// and whether a finger put there would touch it.
//
// Rules:
// - Screen points are pixels, origin bottom-left, on the reference screen (engine::Screen).
// - Touches(point, target) is true when the topmost UI element under the point is the target
//   or lies inside it (as the event system would route a press there).
// - Project returns false for points behind the main camera, off the screen, or without a main
//   camera.
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace app {

class BotScreen {
 public:
  // The centre of the element's screen rectangle; false when it has no RectTransform or is
  // collapsed (scaled to 0).
  [[nodiscard]] static bool Center(const engine::Component& element, engine::Vector2& point);
  [[nodiscard]] static bool Rect(const engine::Component& element, engine::Rect& rect);
  [[nodiscard]] static bool Project(const engine::Vector3& world, engine::Vector2& point);
  // As Project, also for points off the screen (false only behind the camera or without one).
  [[nodiscard]] static bool ProjectAnywhere(const engine::Vector3& world, engine::Vector2& point);
  static engine::Vector2 ClampOnScreen(engine::Vector2 point, float margin);
  [[nodiscard]] static bool Touches(engine::Vector2 point, const engine::GameObject& target);
  // Whether a press at the point lands on a component of type T (or inside its object).
  template <class T>
  [[nodiscard]] static bool TouchesComponent(engine::Vector2 point);
  static engine::GameObject* TopmostAt(engine::Vector2 point);
  static bool OnScreen(engine::Vector2 point);
  static engine::Vector2 ScreenCenter();
};

template <class T>
bool BotScreen::TouchesComponent(engine::Vector2 point) {
  engine::GameObject* top = TopmostAt(point);
  return top && top->GetComponentInParent<T>() != nullptr;
}

}  // namespace app
