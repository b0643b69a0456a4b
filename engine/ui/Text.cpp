/*
 * Turns a string and its style settings into parsed runs and a positioned layout, both built on
 * demand and cached. Changing the text, size or style only clears validity flags; parsed()
 * rebuilds the runs when next asked, and layout() builds on top of them. Alignment stays out of
 * the cache: LineOrigin() applies it, and link hit testing uses that to place each glyph's box in
 * the rect's local space.
 */
#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/ui/RectTransform.h"

SC_REGISTER_COMPONENT(engine::Text);

namespace engine {

void Text::Fields(FieldVisitor& f) {
  Graphic::Fields(f);
  f("_text", _text);
  f("_fontSize", _fontSize);
  f("_fontStyle", _fontStyle);
  f("_alignment", _alignment);
  f("_richText", _richText);
  f("_enableWordWrapping", _enableWordWrapping);
  // The visitor may have written the fields directly, past the setters, so both caches are
  // dropped.
  Invalidate();
}

void Text::SetText(std::string text) {
  if (text == _text)
    return;
  _text = std::move(text);
  Invalidate();
}

void Text::SetFontSize(float size) {
  _fontSize = size;
  Invalidate();
}

void Text::SetFontStyle(FontStyle style) {
  _fontStyle = style;
  Invalidate();
}

void Text::SetRichText(bool value) {
  _richText = value;
  Invalidate();
}

void Text::SetEnableWordWrapping(bool value) {
  _enableWordWrapping = value;
  // Wrapping moves line breaks only, so the parsed runs stay valid.
  _layoutValid = false;
}

void Text::SetColor(Color color) {
  Graphic::SetColor(color);
  _parsedValid = false;  // untagged runs carry the colour
}

void Text::Invalidate() {
  _parsedValid = false;
  _layoutValid = false;
}

TextStyle Text::BaseStyle() const {
  // The value 1 is the bold bit and 2 the italic bit, so 3 gives both.
  const int style = int(_fontStyle);
  return {(style & 1) != 0, (style & 2) != 0, color(), _fontSize};
}

const ParsedText& Text::parsed() {
  if (!_parsedValid) {
    _parsed = _richText ? RichText::Parse(_text, BaseStyle()) : RichText::Plain(_text, BaseStyle());
    _parsedValid = true;
  }
  return _parsed;
}

std::string Text::GetParsedText() {
  return parsed().plainText();
}

const TextLayout& Text::layout() {
  const float width = rectTransform().rect().width;
  // No flag is cleared when the rect is resized, so the width of the last build is compared as
  // well.
  if (!_layoutValid || width != _layoutWidth || !_parsedValid) {
    _layout = TextLayout::Build(parsed(), _fontSize, width, _enableWordWrapping);
    _layoutWidth = width;
    _layoutValid = true;
  }
  return _layout;
}

float Text::preferredWidth() {
  // Built afresh on each call and not stored, which leaves the cached wrapped layout alone.
  return TextLayout::Build(parsed(), _fontSize, 0, false).width;
}

float Text::preferredHeight() {
  return layout().height;
}

Vector2 Text::LineOrigin(int line) {
  const TextLayout& laid = layout();
  const Rect r = rectTransform().rect();
  // A line that doesn't exist gives the rect's top-left corner, whatever the alignment.
  if (line < 0 || line >= int(laid.lines.size()))
    return {r.x, r.y + r.height};
  const TextLine& at = laid.lines[size_t(line)];
  const int column = int(_alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = int(_alignment) / 3;     // 0 top, 1 middle, 2 bottom
  const float x = r.x + (r.width - at.width) * 0.5f * float(column);
  const float top = r.y + r.height - (r.height - laid.height) * 0.5f * float(row);
  return {x, top + at.top};
}

int Text::FindIntersectingLink(Vector2 screenPoint) {
  Vector2 local;
  if (!rectTransform().ScreenPointToLocal(screenPoint, local))
    return -1;
  const TextLayout& laid = layout();
  for (const LaidOutGlyph& glyph : laid.glyphs) {
    if (glyph.link < 0)
      continue;
    const Vector2 origin = LineOrigin(glyph.line);
    const float height = laid.lines[size_t(glyph.line)].height;
    // y grows upwards, so the box starts one line height below the line's top.
    const Rect box{origin.x + glyph.x, origin.y - height, glyph.advance, height};
    if (box.Contains(local))
      return glyph.link;
  }
  return -1;
}

int Text::linkCount() {
  return int(parsed().links.size());
}

const TextLinkInfo& Text::linkInfo(int index) {
  const auto& links = parsed().links;
  if (index < 0 || index >= int(links.size())) {
    // Static, so the returned reference outlives the call.
    static const TextLinkInfo none;
    Debug::LogError("Text: link index " + std::to_string(index) + " out of range (" +
                    std::to_string(links.size()) + " links)");
    return none;
  }
  return links[size_t(index)];
}

}  // namespace engine
