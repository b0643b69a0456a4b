#pragma once
// Light: a directional key light shining along its object's forward axis (Unity's Light of
// type Directional), lighting the whole scene with its colour times intensity. The scene's
// ambient colour comes from RenderSettings.
//
// Authored fields: "_color", "_intensity".
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"

namespace engine {

class Light final : public Behaviour {
 public:
  void Fields(FieldVisitor& f) override;

  Color color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  float intensity() const { return _intensity; }
  void SetIntensity(float intensity) { _intensity = intensity < 0 ? 0 : intensity; }

 private:
  Color _color{1, 0.957f, 0.839f, 1};  // Unity's default sun
  float _intensity = 1;
};

}  // namespace engine
