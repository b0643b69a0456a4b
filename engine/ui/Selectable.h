#pragma once
// Selectable: base of the interactive UI controls (Button, Slider): the interactable switch and
// the pointer state (inside, down) that derived controls and the renderer read.
//
// Rules:
// - IsInteractable() is interactable() on an active, enabled control; a control that is not
//   interactable ignores presses, drags and clicks (derived controls check it).
// - The pointer handlers are virtual so that a derived control (e.g. a press-feedback button)
//   can replace them; overriders call the base to keep isPointerInside()/isPointerDown().
// - Disabling the control clears its pointer state.
#include "engine/core/Ref.h"
#include "engine/input/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

  void Fields(FieldVisitor& f) override;
  void OnDisable() override;

  bool interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  bool IsInteractable() const;
  // The graphic the renderer tints for the state (usually the control's own Image).
  Graphic* targetGraphic() const { return _targetGraphic.get(); }
  void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }

  bool isPointerInside() const { return _isPointerInside; }
  bool isPointerDown() const { return _isPointerDown; }
  SelectionState currentSelectionState() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

 protected:
  Selectable() = default;

 private:
  bool _interactable = true;
  Ref<Graphic> _targetGraphic;
  bool _isPointerInside = false;
  bool _isPointerDown = false;
};

}  // namespace engine
