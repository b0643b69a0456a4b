#pragma once
// Slider: a value between minValue and maxValue set by dragging along the slider's rect.
//
// Rules:
// - value is clamped to [minValue, maxValue] (and rounded when wholeNumbers); onValueChanged is
//   raised with the new value only when it changes. SetValueWithoutNotify never raises.
// - Changing minValue, maxValue or wholeNumbers re-clamps the value (raising when it changes).
// - Pointer down on an interactable slider moves the value to the pointer; dragging follows it.
//   The pointer maps to the normalized value along the drag area in `direction` (LeftToRight:
//   left edge = minValue, right edge = maxValue). The drag area is, as in Unity, the handle's
//   parent (the handle slide area, so the handle stays under the finger), else the fill's
//   parent, else the slider's own rect. When the press lands on the handle, the value keeps
//   the offset between pointer and handle centre, as Unity's does.
// - Drags start without the drag threshold (the slider reacts to the first pixel).
// - fillRect / handleRect, when set, follow the value (fill anchorMax, handle anchors).
#include "engine/core/FieldVisitor.h"
#include "engine/core/OwnedEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider final : public Selectable,
                     public IInitializePotentialDragHandler,
                     public IDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  static constexpr EnumName kDirectionNames[] = {
      {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
  friend constexpr EnumNames FieldEnumNames(Direction) { return {kDirectionNames}; }

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;

  OwnedEvent<Slider, float> onValueChanged;

  float minValue() const { return _minValue; }
  void SetMinValue(float value);
  float maxValue() const { return _maxValue; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool value);
  Direction direction() const { return _direction; }
  void SetDirection(Direction direction);

  float value() const { return _value; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  RectTransform* fillRect() const { return _fillRect.get(); }
  void SetFillRect(RectTransform* rect);
  RectTransform* handleRect() const { return _handleRect.get(); }
  void SetHandleRect(RectTransform* rect);
  // The rect the pointer moves along (see the rules above).
  const RectTransform& DragArea() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateVisuals();
  void UpdateDrag(Vector2 screenPoint);
  int axis() const;
  bool reversed() const;

  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 0;
  Direction _direction = Direction::LeftToRight;
  Ref<RectTransform> _fillRect;
  Ref<RectTransform> _handleRect;
  Vector2 _offset{0, 0};  // pointer to handle centre at the press, local to the slider
};

}  // namespace engine
