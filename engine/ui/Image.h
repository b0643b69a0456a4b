#pragma once
// Image: a sprite (by name) drawn in the element's rect, optionally filled partway.
//
// Rules:
// - sprite() is a resource name ("" = a plain rectangle in color()); the renderer resolves it.
// - fillAmount is clamped to [0, 1]; it only shows with type Filled, along fillMethod from
//   fillOrigin (clockwise for the radial methods when fillClockwise).
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
  };

  void Fields(FieldVisitor& f) override;

  const std::string& sprite() const { return _sprite; }
  void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
  Type type() const { return _type; }
  void SetType(Type type) { _type = type; }
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);
  FillMethod fillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod method) { _fillMethod = method; }
  int fillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int origin) { _fillOrigin = origin; }
  bool fillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool value) { _fillClockwise = value; }
  bool preserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool value) { _preserveAspect = value; }

 private:
  std::string _sprite;
  Type _type = Type::Simple;
  float _fillAmount = 1;
  FillMethod _fillMethod = FillMethod::Radial360;
  int _fillOrigin = 0;
  bool _fillClockwise = true;
  bool _preserveAspect = false;
};

}  // namespace engine
