#pragma once
// MeshRenderer: draws the MeshFilter's mesh on the same object with its materials.
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
 public:
  // Out of line so that the registration in MeshRenderer.cpp is linked wherever the type is.
  ~MeshRenderer() override;
};

}  // namespace engine
