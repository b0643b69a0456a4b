/*
 * Lays out styled runs in one pass: characters gather in a pending line, which turns into
 * positioned glyphs when a newline, a wrap or the end of the text finishes it. Holding the line
 * back lets a wrap carry its last word to the next line before any position is fixed. FinishLine()
 * stacks the lines downwards and keeps the block's width and height up to date.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/FontLibrary.h"

namespace engine {

namespace {

// Used for every measurement when no font file is found (the error is logged once).
constexpr float kFallbackAdvance = 0.6f;
constexpr float kFallbackLineHeight = 1.2f;
constexpr float kFallbackAscender = 0.9f;

Font* FontFor(const TextStyle& style) {
  const int flags = (style.bold ? 1 : 0) | (style.italic ? 2 : 0);
  return FontLibrary::Get(FontStyle(flags));
}

struct Pending {
  char32_t character;
  float advance;
  float kerning;  // to the previous glyph when it shares font and size
  int run;
  int link;
};

class Builder {
 public:
  Builder(const ParsedText& text, float baseSize, float width, bool wrap)
      : _text(text), _baseSize(baseSize), _width(width), _wrap(wrap && width > 0) {}

  TextLayout Build() {
    for (size_t r = 0; r < _text.runs.size(); ++r)
      for (char32_t c : _text.runs[r].text)
        Add(c, int(r));
    // Runs even when nothing is pending, so empty text still gives one line and "a\n" gives two.
    FinishLine(_line);
    return std::move(_out);
  }

 private:
  void Add(char32_t c, int run) {
    if (c == U'\n') {
      FinishLine(_line);
      _line.clear();
      // Kerning must not reach across a line break.
      _previous = -1;
      return;
    }
    const TextRun& style = _text.runs[size_t(run)];
    const Font* font = FontFor(style.style);
    const float size = style.style.size;
    const float advance = font ? font->Advance(c, size) : size * kFallbackAdvance;
    float kerning = 0;
    // A kerning pair needs both glyphs in the same font at the same size; where a run changes
    // either, the gap stays unadjusted.
    if (font && _previous >= 0 && !_line.empty()) {
      const TextRun& before = _text.runs[size_t(_previous)];
      if (FontFor(before.style) == font && before.style.size == size)
        kerning = font->Kerning(_line.back().character, c, size);
    }
    const Pending glyph{c, advance, kerning, run, style.link};
    // A space never starts a wrap, so it may hang past the edge until the next visible character
    // breaks the line. The small tolerance keeps rounding from wrapping text that fits exactly,
    // such as a rect sized to the preferred width.
    if (_wrap && c != U' ' && !_line.empty() && Width(_line) + kerning + advance > _width + 1e-3f)
      Wrap();
    _line.push_back(glyph);
    _previous = run;
  }

  // Breaks the current line at its last space, or before the incoming glyph when the line is
  // one word.
  void Wrap() {
    // Ends one past the last space, or at 0 if there is none. For "ab cd" it is 3: "ab " is
    // finished without its space and "cd" moves down.
    size_t space = _line.size();
    while (space > 0 && _line[space - 1].character != U' ')
      --space;
    std::vector<Pending> rest;
    if (space > 0)
      rest.assign(_line.begin() + std::ptrdiff_t(space), _line.end());
    std::vector<Pending> done(_line.begin(),
                              _line.begin() + std::ptrdiff_t(space > 0 ? space : _line.size()));
    while (!done.empty() && done.back().character == U' ')
      done.pop_back();
    FinishLine(done);
    if (!rest.empty())
      rest.front().kerning = 0;
    _line = std::move(rest);
  }

  static float Width(const std::vector<Pending>& line) {
    float width = 0;
    for (size_t i = 0; i < line.size(); ++i)
      width += (i == 0 ? 0 : line[i].kerning) + line[i].advance;
    return width;
  }

  void FinishLine(const std::vector<Pending>& glyphs) {
    TextLine line;
    line.firstGlyph = int(_out.glyphs.size());
    // The height so far is the sum of the lines above, so with 40 high lines the tops run 0, -40,
    // -80.
    line.top = -_out.height;
    float x = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const Pending& g = glyphs[i];
      x += i == 0 ? 0 : g.kerning;
      _out.glyphs.push_back({g.character, x, g.advance, int(_out.lines.size()), g.run, g.link});
      x += g.advance;
      Metrics(_text.runs[size_t(g.run)].style, line);
    }
    if (glyphs.empty()) {
      // With no glyph to measure, the base size gives a blank line its height.
      TextStyle base;
      base.size = _baseSize;
      Metrics(base, line);
    }
    line.glyphCount = int(glyphs.size());
    line.width = x;
    _out.lines.push_back(line);
    _out.height += line.height;
    _out.width = std::max(_out.width, line.width);
  }

  static void Metrics(const TextStyle& style, TextLine& line) {
    const Font* font = FontFor(style);
    const float height = font ? font->LineHeight(style.size) : style.size * kFallbackLineHeight;
    const float ascender = font ? font->Ascender(style.size) : style.size * kFallbackAscender;
    // Height and ascender are maximised separately, so on a line of mixed styles they can come
    // from different runs.
    line.height = std::max(line.height, height);
    line.ascender = std::max(line.ascender, ascender);
  }

  const ParsedText& _text;
  float _baseSize;
  float _width;
  bool _wrap;
  std::vector<Pending> _line;
  int _previous = -1;
  TextLayout _out;
};

}  // namespace

TextLayout TextLayout::Build(const ParsedText& text, float baseSize, float width, bool wrap) {
  return Builder(text, baseSize, width, wrap).Build();
}

}  // namespace engine
