#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/math/Math.h"

SC_REGISTER_COMPONENT(engine::Image);

namespace engine {

void Image::Fields(FieldVisitor& f) {
  Graphic::Fields(f);
  f("_sprite", _sprite);
  f("_type", _type);
  f("_fillAmount", _fillAmount);
  f("_fillMethod", _fillMethod);
  f("_fillOrigin", _fillOrigin, FillOriginNames(_fillMethod));
  f("_fillClockwise", _fillClockwise);
  f("_preserveAspect", _preserveAspect);
}

void Image::SetFillAmount(float amount) {
  // An amount of 1.3 is stored as 1, and -0.2 as 0.
  _fillAmount = Mathf::Clamp01(amount);
}

}  // namespace engine
