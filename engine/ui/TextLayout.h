#pragma once
// TextLayout: places the characters of styled runs on lines inside a width, measured with the
// real fonts (FontLibrary), for preferred sizes, drawing and link hit tests.
//
// Rules:
// - Positions are in the text rect's local space: x from the rect's left edge, y from its top
//   edge downwards (line tops are 0, -h1, -h1-h2, ...); alignment is applied by Text, not here.
// - Word wrapping breaks at spaces; a word wider than the whole width is broken between
//   characters. Spaces at a wrap point are not drawn and count for no width. '\n' always breaks.
// - A line's height is the largest line height of its characters' sizes (the base size on an
//   empty line); its width is the advance sum of its drawn characters with kerning.
// - width <= 0 or wrap off lays out without wrapping.
#include <vector>

#include "engine/ui/RichText.h"

namespace engine {

// LaidOutGlyph: one visible character.
struct LaidOutGlyph {
  char32_t character = 0;
  float x = 0;        // pen position from the left of its line
  float advance = 0;  // horizontal space it takes
  int line = 0;
  int run = 0;
  int link = -1;
};

// TextLine: one line of laid-out glyphs [firstGlyph, firstGlyph + glyphCount).
struct TextLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  float top = 0;  // from the top of the text block, <= 0
  float height = 0;
  float ascender = 0;  // baseline = top - ascender
  float width = 0;
};

struct TextLayout {
  std::vector<LaidOutGlyph> glyphs;
  std::vector<TextLine> lines;
  float width = 0;   // the widest line
  float height = 0;  // all lines

  static TextLayout Build(const ParsedText& text, float baseSize, float width, bool wrap);
};

}  // namespace engine
