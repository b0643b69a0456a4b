/*
 * Passes the mask's flag to the visitor and tests screen points against the object's
 * RectTransform.
 */
#include "engine/ui/Mask.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

SC_REGISTER_COMPONENT(engine::Mask);

namespace engine {

void Mask::Fields(FieldVisitor& f) {
  f("_showMaskGraphic", _showMaskGraphic);
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint) const {
  // A mask that is off clips nothing, so it accepts every point.
  if (!isActiveAndEnabled())
    return true;
  const auto* rect = gameObject().GetComponent<RectTransform>();
  return rect && rect->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
