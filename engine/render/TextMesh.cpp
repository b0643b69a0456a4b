/*
 * Hands the text, its size, spacing, colour and placement to a field visitor by name, so one list
 * serves loading and saving.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

SC_REGISTER_COMPONENT(engine::TextMesh);

namespace engine {

void TextMesh::Fields(FieldVisitor& f) {
  f("_text", _text);
  f("_fontSize", _fontSize);
  f("_characterSize", _characterSize);
  f("_lineSpacing", _lineSpacing);
  f("_color", _color);
  f("_anchor", _anchor);
  f("_alignment", _alignment);
}

}  // namespace engine
