#pragma once
// Image: a sprite (by name) drawn in the element's rect, optionally filled partway.
//
// Rules:
// - sprite() is a resource name ("" = a plain rectangle in color()); the renderer resolves it.
// - fillAmount is clamped to [0, 1]; it only shows with type Filled, along fillMethod from
//   fillOrigin (clockwise for the radial methods when fillClockwise).
// - fillOrigin is an integer whose names depend on fillMethod, as Unity's Origin* enums: it is
//   authored by the names of the method it is read after ("_fillOrigin": "Right").
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  static constexpr EnumName kTypeNames[] = {
      {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
  friend constexpr EnumNames FieldEnumNames(Type) { return {kTypeNames}; }

  enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
  };
  static constexpr EnumName kFillMethodNames[] = {
      {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
  friend constexpr EnumNames FieldEnumNames(FillMethod) { return {kFillMethodNames}; }

  // fillOrigin's values for each fill method.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };
  static constexpr EnumName kOriginHorizontalNames[] = {{"Left", 0}, {"Right", 1}};
  static constexpr EnumName kOriginVerticalNames[] = {{"Bottom", 0}, {"Top", 1}};
  static constexpr EnumName kOrigin90Names[] = {
      {"BottomLeft", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"BottomRight", 3}};
  static constexpr EnumName kOrigin180Names[] = {
      {"Bottom", 0}, {"Left", 1}, {"Top", 2}, {"Right", 3}};
  static constexpr EnumName kOrigin360Names[] = {
      {"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}};
  // The names fillOrigin takes under `method`.
  static constexpr EnumNames FillOriginNames(FillMethod method) {
    switch (method) {
      case FillMethod::Horizontal:
        return {kOriginHorizontalNames};
      case FillMethod::Vertical:
        return {kOriginVerticalNames};
      case FillMethod::Radial90:
        return {kOrigin90Names};
      case FillMethod::Radial180:
        return {kOrigin180Names};
      case FillMethod::Radial360:
        break;
    }
    return {kOrigin360Names};
  }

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
