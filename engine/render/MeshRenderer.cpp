/*
 * Registers the component and anchors its destructor in this translation unit.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(engine::MeshRenderer);

namespace engine {

MeshRenderer::~MeshRenderer() = default;

}  // namespace engine
