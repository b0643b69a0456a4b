#pragma once
// Mask: clips the maskable graphics below it to its rect: outside it they are neither drawn nor
// hit by raycasts. The mask's own graphic is drawn only when showMaskGraphic.
//
// Rules: only an active, enabled Mask clips; masks above a canvas with overrideSorting do not
// reach into it (as in Unity).
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Math.h"

namespace engine {

class Mask final : public MonoBehaviour {
 public:
  void Fields(FieldVisitor& f) override;

  bool showMaskGraphic() const { return _showMaskGraphic; }
  void SetShowMaskGraphic(bool value) { _showMaskGraphic = value; }

  // Whether the screen point is inside the mask's rect (where its children stay visible).
  bool IsRaycastLocationValid(Vector2 screenPoint) const;

 private:
  bool _showMaskGraphic = true;
};

}  // namespace engine
