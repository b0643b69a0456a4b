/*
 * Finds where things appear on the screen and what a finger there would hit, for UI elements
 * through their RectTransform and for scene objects through the main camera. Project is
 * ProjectAnywhere plus the OnScreen bounds, and Touches judges the object TopmostAt returns.
 * Camera, event system and screen size are looked up anew in the call, so an answer holds for the
 * moment it was asked.
 */
#include "app/headless/BotScreen.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Screen.h"

namespace app {

bool BotScreen::Rect(const engine::Component& element, engine::Rect& rect) {
  const auto* transform = element.GetComponent<engine::RectTransform>();
  if (!transform)
    return false;
  rect = transform->screenRect();
  // rect is filled in even when this returns false; a side of half a pixel or less counts as
  // collapsed.
  return rect.width > 0.5f && rect.height > 0.5f;
}

bool BotScreen::Center(const engine::Component& element, engine::Vector2& point) {
  engine::Rect rect;
  if (!Rect(element, rect))
    return false;
  point = rect.center();
  return true;
}

bool BotScreen::Project(const engine::Vector3& world, engine::Vector2& point) {
  return ProjectAnywhere(world, point) && OnScreen(point);
}

bool BotScreen::ProjectAnywhere(const engine::Vector3& world, engine::Vector2& point) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera)
    return false;
  const engine::Vector3 screen = camera->WorldToScreenPoint(world);
  // z is the depth in front of the camera; at zero or below, point is left unwritten.
  if (screen.z <= 0)
    return false;
  point = {screen.x, screen.y};
  return true;
}

engine::Vector2 BotScreen::ClampOnScreen(engine::Vector2 point, float margin) {
  // margin must not exceed half the width or height, or the lower bound passes the upper one,
  // which std::clamp does not allow.
  return {std::clamp(point.x, margin, float(engine::Screen::width()) - margin),
          std::clamp(point.y, margin, float(engine::Screen::height()) - margin)};
}

engine::GameObject* BotScreen::TopmostAt(engine::Vector2 point) {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events)
    return nullptr;
  const std::vector<engine::RaycastResult> hits = events->RaycastAll(point);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

bool BotScreen::Touches(engine::Vector2 point, const engine::GameObject& target) {
  const engine::GameObject* top = TopmostAt(point);
  return top && top->transform().IsChildOf(target.transform());
}

bool BotScreen::OnScreen(engine::Vector2 point) {
  return point.x >= 0 && point.y >= 0 && point.x < float(engine::Screen::width()) &&
         point.y < float(engine::Screen::height());
}

engine::Vector2 BotScreen::ScreenCenter() {
  return {float(engine::Screen::width()) / 2, float(engine::Screen::height()) / 2};
}

}  // namespace app
