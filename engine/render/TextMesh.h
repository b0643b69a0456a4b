#pragma once
// TextMesh: text drawn in the 3D scene (name plates over the athletes), facing along the
// object's forward axis; the renderer lays it out from these values.
//
// Rules: characterSize scales the glyphs in world units per font unit (fontSize 0 = the font's
// default size); anchor places the object's origin on the text block; alignment aligns lines
// inside the block.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/math/Color.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

inline constexpr EnumName kTextAlignmentNames[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};
constexpr EnumNames FieldEnumNames(TextAlignment) {
  return {kTextAlignmentNames};
}

class TextMesh final : public Component {
 public:
  void Fields(FieldVisitor& f) override;

  const std::string& text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  int fontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size < 0 ? 0 : size; }
  float characterSize() const { return _characterSize; }
  void SetCharacterSize(float size) { _characterSize = size; }
  float lineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float spacing) { _lineSpacing = spacing; }
  Color color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  TextAnchor anchor() const { return _anchor; }
  void SetAnchor(TextAnchor anchor) { _anchor = anchor; }
  TextAlignment alignment() const { return _alignment; }
  void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

 private:
  std::string _text = "Hello World";
  int _fontSize = 0;
  float _characterSize = 1;
  float _lineSpacing = 1;
  Color _color = Color::white();
  TextAnchor _anchor = TextAnchor::UpperLeft;
  TextAlignment _alignment = TextAlignment::Left;
};

}  // namespace engine
