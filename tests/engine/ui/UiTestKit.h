#pragma once
// UiTestKit: small builders for UI hierarchies in tests: a screen-sized root canvas and
// rect-transformed children placed by anchored position and size.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace sc::test {

inline engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
  engine::GameObject& object = engine::GameObject::Create(name);
  engine::RequireRectTransform(object);
  object.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
  return object;
}

// A child rect centred on its parent's centre plus `position`, of `size` pixels.
inline engine::GameObject& MakeRect(const std::string& name, engine::Transform& parent,
                                    engine::Vector2 position = {0, 0},
                                    engine::Vector2 size = {100, 100}) {
  engine::GameObject& object = engine::GameObject::Create(name, parent);
  engine::RectTransform& rect = engine::RequireRectTransform(object);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

inline engine::Image& MakeImage(const std::string& name, engine::Transform& parent,
                                engine::Vector2 position = {0, 0},
                                engine::Vector2 size = {100, 100}) {
  return MakeRect(name, parent, position, size).AddComponent<engine::Image>();
}

// The screen point of a position relative to the screen centre (where root-canvas children with
// default anchors are placed).
inline engine::Vector2 Screen(engine::Vector2 fromCentre) {
  return engine::Canvas::ScreenSize() * 0.5f + fromCentre;
}

// Sets the screen size for a scope and restores the reference size after it.
struct ScreenSizeScope {
  explicit ScreenSizeScope(engine::Vector2 size) { engine::Canvas::SetScreenSize(size); }
  ~ScreenSizeScope() { engine::Canvas::SetScreenSize(engine::Canvas::ReferenceResolution); }
  ScreenSizeScope(const ScreenSizeScope&) = delete;
  ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;
};

}  // namespace sc::test
