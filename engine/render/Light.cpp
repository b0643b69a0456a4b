#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

SC_REGISTER_COMPONENT(engine::Light);

namespace engine {

void Light::Fields(FieldVisitor& f) {
  f("_color", _color);
  f("_intensity", _intensity);
}

}  // namespace engine
