#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

SC_REGISTER_COMPONENT(engine::Slider);

namespace engine {

void Slider::Fields(FieldVisitor& f) {
  Selectable::Fields(f);
  f("_minValue", _minValue);
  f("_maxValue", _maxValue);
  f("_wholeNumbers", _wholeNumbers);
  f("_value", _value);
  f("_direction", _direction);
  f("_fillRect", _fillRect);
  f("_handleRect", _handleRect);
}

void Slider::OnEnable() {
  // Assigned directly, so bringing a loaded value into range does not raise onValueChanged.
  _value = ClampValue(_value);
  UpdateVisuals();
}

void Slider::SetMinValue(float value) {
  if (value == _minValue)
    return;
  _minValue = value;
  Set(_value, true);
  // Needed even if Set() returned early, because the normalized value depends on the bounds. With
  // value 5 and max 10, lowering min from 0 to -10 moves the handle from 0.5 to 0.75.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  if (value == _maxValue)
    return;
  _maxValue = value;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
  if (value == _wholeNumbers)
    return;
  _wholeNumbers = value;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
  _direction = direction;
  UpdateVisuals();
}

void Slider::SetValue(float value) {
  Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

float Slider::normalizedValue() const {
  // Equal bounds leave no range to divide by, so the slider shows as empty.
  if (Mathf::Approximately(_minValue, _maxValue))
    return 0;
  return Mathf::InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float value) {
  SetValue(Mathf::Lerp(_minValue, _maxValue, value));
}

void Slider::SetFillRect(RectTransform* rect) {
  _fillRect = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  _handleRect = rect;
  UpdateVisuals();
}

float Slider::ClampValue(float value) const {
  // Unity's order: below min wins over above max when the bounds are crossed.
  if (value < _minValue)
    value = _minValue;
  else if (value > _maxValue)
    value = _maxValue;
  if (_wholeNumbers)
    value = std::nearbyint(value);  // halves to even, as Mathf.Round
  return value;
}

void Slider::Set(float value, bool notify) {
  const float clamped = ClampValue(value);
  // Compares after clamping, so pushing further past an end raises nothing.
  if (clamped == _value)
    return;
  _value = clamped;
  UpdateVisuals();
  // Comes last, so listeners see the stored value and updated anchors.
  if (notify)
    onValueChanged.Invoke(clamped);
}

int Slider::axis() const {
  return (_direction == Direction::LeftToRight || _direction == Direction::RightToLeft) ? 0 : 1;
}

bool Slider::reversed() const {
  return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
  const float normalized = normalizedValue();
  const int a = axis();
  const RectTransform* own = gameObject().GetComponent<RectTransform>();
  // The slider's own rect is skipped, since writing its anchors would resize the slider itself.
  if (RectTransform* fill = _fillRect.get(); fill && fill != own) {
    Vector2 low(0, 0);
    Vector2 high(1, 1);
    if (reversed())
      low[a] = 1 - normalized;
    else
      high[a] = normalized;
    fill->SetAnchors(low, high);
  }
  if (RectTransform* handle = _handleRect.get(); handle && handle != own) {
    Vector2 low(0, 0);
    Vector2 high(1, 1);
    // Equal anchors on the sliding axis make the handle a point there, sized by its own sizeDelta,
    // while it stretches across the other axis.
    low[a] = high[a] = reversed() ? 1 - normalized : normalized;
    handle->SetAnchors(low, high);
  }
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable())
    return;
  Selectable::OnPointerDown(eventData);
  // Cleared on each press, so a press beside the handle jumps exactly to the pointer.
  _offset = {0, 0};
  const RectTransform* handle = _handleRect.get();
  Vector2 local;
  if (handle && handle->ContainsScreenPoint(eventData.position) &&
      handle->ScreenPointToLocal(eventData.position, local)) {
    // Measured from the handle's pivot. Returning here keeps the value still until the pointer is
    // dragged.
    _offset = local;
    return;
  }
  UpdateDrag(eventData.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable())
    return;
  UpdateDrag(eventData.position);
}

const RectTransform& Slider::DragArea() const {
  const RectTransform* own = gameObject().GetComponent<RectTransform>();
  for (const RectTransform* part : {_handleRect.get(), _fillRect.get()}) {
    const RectTransform* container = part && part != own ? part->parentRect() : nullptr;
    if (container)
      return *container;
  }
  return RequireRectTransform(gameObject());
}

void Slider::UpdateDrag(Vector2 screenPoint) {
  const RectTransform& rect = DragArea();
  Vector2 local;
  if (!rect.ScreenPointToLocal(screenPoint, local))
    return;
  const Rect area = rect.rect();
  const int a = axis();
  if (area.size()[a] <= 0)
    return;
  const float along = Mathf::Clamp01((local - area.min() - _offset)[a] / area.size()[a]);
  SetNormalizedValue(reversed() ? 1 - along : along);
}

}  // namespace engine
