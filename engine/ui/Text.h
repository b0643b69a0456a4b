#pragma once
// Text: a label (plain or rich text) laid out in its rect with DejaVu Sans, with preferred sizes
// and link hit tests like TextMeshPro's.
//
// Rules:
// - With richText on (the default) the tags of RichText are read; off, the text is literal.
// - preferredWidth(): the widest line laid out without wrapping ('\n' still breaks);
//   preferredHeight(): the height of the layout wrapped at the rect's width (when wrapping is on).
//   Both are measured with the real fonts; equal strings measure exactly equal.
// - Layout is cached and redone after a change of text, size, style, wrap or rect width.
// - FindIntersectingLink: the index of the link whose characters' boxes (advance wide, line
//   high) contain the screen point, or -1; the text's rect transform (scale, rotation) applies.
#include <string>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text final : public Graphic {
 public:
  void Fields(FieldVisitor& f) override;

  const std::string& text() const { return _text; }
  void SetText(std::string text);
  float fontSize() const { return _fontSize; }
  void SetFontSize(float size);
  FontStyle fontStyle() const { return _fontStyle; }
  void SetFontStyle(FontStyle style);
  TextAnchor alignment() const { return _alignment; }
  void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
  bool richText() const { return _richText; }
  void SetRichText(bool value);
  bool enableWordWrapping() const { return _enableWordWrapping; }
  void SetEnableWordWrapping(bool value);
  void SetColor(Color color) override;

  float preferredWidth();
  float preferredHeight();

  // The parsed runs and links (the colour of untagged runs is color()).
  const ParsedText& parsed();
  // The visible characters without tags (TMP's GetParsedText).
  std::string GetParsedText();
  // The layout within the current rect width (valid until the next change).
  const TextLayout& layout();
  // Where a line's top-left corner sits in the rect's local space (alignment applied).
  Vector2 LineOrigin(int line);

  int FindIntersectingLink(Vector2 screenPoint);
  int linkCount();
  const TextLinkInfo& linkInfo(int index);

 private:
  TextStyle BaseStyle() const;
  void Invalidate();

  std::string _text;
  float _fontSize = 36;
  FontStyle _fontStyle = FontStyle::Normal;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  bool _richText = true;
  bool _enableWordWrapping = true;

  bool _parsedValid = false;
  ParsedText _parsed;
  bool _layoutValid = false;
  float _layoutWidth = 0;
  TextLayout _layout;
};

}  // namespace engine
