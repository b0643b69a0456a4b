#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/GlyphCache.h"
#include "engine/draw/UiExtract.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "tests/engine/draw/DrawTestKit.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::FontLibrary;
using engine::FontStyle;
using engine::Text;
using engine::TextAnchor;
using engine::UiQuad;
using engine::Vector2;

// Ink may leave its advance box by the glyph's own side bearings (a negative left bearing such as
// 'j') and the rounding of the bitmap to whole pixels: 8% of the em. Oblique faces lean further
// out of the box (DejaVu's oblique 'f' reaches 15% of the em past its advance): 20%. A misplaced
// glyph is off by a whole advance or line.
constexpr float kBearingTolerance = 0.08f;
constexpr float kObliqueTolerance = 0.2f;

class UiTextExtractTest : public EngineTest {
 protected:
  Text& MakeText(const std::string& content, TextAnchor alignment, Vector2 size) {
    Text& text = MakeRect("Label", canvas.transform(), {40, -30}, size).AddComponent<Text>();
    text.SetFontSize(40);
    text.SetAlignment(alignment);
    text.SetText(content);
    return text;
  }
  std::vector<UiQuad> Extract(float uiScale = 1) {
    glyphs.SetUiScale(uiScale);
    engine::DrawList list;
    engine::ExtractUi(engine(), sprites, glyphs, list);
    return list.ui;
  }

  engine::Atlas atlas{1024};
  FakeSpriteSource sprites{atlas};
  engine::GlyphCache glyphs{atlas};
  engine::GameObject& canvas = MakeCanvas("Canvas");
};

const char* const kSample =
    "Shape <b>Clash</b> <i>fly jump</i> <size=60>Ag</size> <color=#ff8000>{42}</color> "
    "<b><i>bold italic</i></b> quick brown fox";

TEST_F(UiTextExtractTest, GlyphInkLandsInTheBoxesTheLayoutMeasured) {
  ASSERT_NE(FontLibrary::Get(FontStyle::Normal), nullptr) << "DejaVu Sans is needed";
  for (TextAnchor alignment :
       {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
    for (float scale : {1.0f, 2.5f}) {
      Text& text = MakeText(kSample, alignment, {520, 400});
      const std::vector<UiQuad> quads = Extract(scale);
      const engine::TextLayout& layout = text.layout();
      const engine::ParsedText& parsed = text.parsed();
      const engine::Vector3 offset = text.transform().position();
      size_t next = 0;
      int drawn = 0;
      for (const engine::LaidOutGlyph& glyph : layout.glyphs) {
        if (glyph.character == U' ')
          continue;
        ASSERT_LT(next, quads.size());
        const UiQuad& quad = quads[next++];
        const engine::TextStyle& style = parsed.runs[size_t(glyph.run)].style;
        const float slack = (style.italic ? kObliqueTolerance : kBearingTolerance) * style.size;
        const Vector2 origin = text.LineOrigin(glyph.line) + Vector2(offset);
        const engine::TextLine& line = layout.lines[size_t(glyph.line)];
        const engine::Rect box{origin.x + glyph.x - slack, origin.y - line.height - slack,
                               glyph.advance + 2 * slack, line.height + 2 * slack};
        for (const Vector2& corner : quad.position)
          EXPECT_TRUE(box.Contains(corner))
              << "glyph U+" << std::hex << uint32_t(glyph.character) << std::dec << " line "
              << glyph.line << " scale " << scale << " at " << corner.x << ", " << corner.y;
        EXPECT_EQ(quad.color, style.color);
        ++drawn;
      }
      EXPECT_EQ(next, quads.size());
      EXPECT_GT(drawn, 40);
      engine::Object::DestroyImmediate(&text.gameObject());
    }
  }
}

TEST_F(UiTextExtractTest, TextQuadsStayInsideTheTextRect) {
  ASSERT_NE(FontLibrary::Get(FontStyle::Normal), nullptr);
  for (TextAnchor alignment :
       {TextAnchor::UpperRight, TextAnchor::LowerLeft, TextAnchor::MiddleCenter}) {
    Text& text = MakeText("Every word of this label wraps inside its box", alignment, {300, 300});
    const engine::Rect rect = text.rectTransform().screenRect();
    const float slack = kBearingTolerance * text.fontSize();
    const engine::Rect loose{rect.x - slack, rect.y - slack, rect.width + 2 * slack,
                             rect.height + 2 * slack};
    const std::vector<UiQuad> quads = Extract();
    ASSERT_GT(quads.size(), 30u);
    for (const UiQuad& quad : quads)
      for (const Vector2& corner : quad.position)
        EXPECT_TRUE(loose.Contains(corner)) << int(alignment);
    engine::Object::DestroyImmediate(&text.gameObject());
  }
}

TEST_F(UiTextExtractTest, GlyphsAreCachedPerFontSizeAndCharacter) {
  const engine::Font* regular = FontLibrary::Get(FontStyle::Normal);
  const engine::Font* bold = FontLibrary::Get(FontStyle::Bold);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  const engine::CachedGlyph a = glyphs.Get(*regular, 30, U'a');
  const uint64_t version = atlas.pages()[0].version;
  const engine::CachedGlyph again = glyphs.Get(*regular, 30, U'a');
  EXPECT_EQ(again.region.x, a.region.x);
  EXPECT_EQ(again.region.y, a.region.y);
  EXPECT_EQ(again.region.page, a.region.page);
  EXPECT_EQ(atlas.pages()[0].version, version);
  EXPECT_FALSE(a.empty);
  const engine::CachedGlyph others[] = {glyphs.Get(*regular, 31, U'a'),
                                        glyphs.Get(*regular, 30, U'b'), glyphs.Get(*bold, 30, U'a'),
                                        glyphs.Get(*regular, 30, U'a', true, false)};
  for (const engine::CachedGlyph& other : others)
    EXPECT_FALSE(other.region.x == a.region.x && other.region.y == a.region.y &&
                 other.region.page == a.region.page);
  EXPECT_TRUE(glyphs.Get(*regular, 30, U' ').empty);
  // A fresh cache over the same atlas finds the same pixels rather than adding them again.
  engine::GlyphCache fresh(atlas);
  EXPECT_EQ(fresh.Get(*regular, 30, U'a').region.x, a.region.x);
}

TEST_F(UiTextExtractTest, TheUiScaleSharpensGlyphsWithoutResizingThem) {
  const engine::Font* regular = FontLibrary::Get(FontStyle::Normal);
  ASSERT_NE(regular, nullptr);
  const engine::CachedGlyph one = glyphs.Get(*regular, 40, U'M');
  glyphs.SetUiScale(3);
  const engine::CachedGlyph three = glyphs.Get(*regular, 40, U'M');
  EXPECT_NEAR(three.region.width, 3 * one.region.width, 3);
  EXPECT_NEAR(three.size.x, one.size.x, 1);
  EXPECT_NEAR(three.size.y, one.size.y, 1);
  EXPECT_NEAR(three.bearing.y, one.bearing.y, 1);
  // The ink of an 'M' rests on the baseline and reaches up by about its cap height.
  EXPECT_NEAR(three.bearing.y, regular->Ascender(40) * 0.78f, 4);
}

}  // namespace
}  // namespace sc::test
