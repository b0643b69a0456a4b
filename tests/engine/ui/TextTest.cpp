#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/log/LogCapture.h"
#include "engine/ui/FontLibrary.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

using engine::FontLibrary;
using engine::FontStyle;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;
using engine::Vector3;

class TextTest : public EngineTest {
 protected:
  // The default box is wide enough to keep short strings on one line; tests about wrapping or
  // alignment pass their own.
  Text& MakeText(const std::string& text, float size = 36, Vector2 box = {1000, 200}) {
    Text& label = MakeRect("Label", canvas.transform(), {0, 0}, box).AddComponent<Text>();
    label.SetFontSize(size);
    label.SetText(text);
    return label;
  }
  // Measures a string through a throwaway label. The preferred width ignores wrapping, so the
  // label's box does not limit the result. The label is destroyed at once, after the width is
  // read, so that the many calls in loops do not fill the canvas with objects.
  float Width(const std::string& text, float size = 36) {
    Text& label = MakeText(text, size);
    const float width = label.preferredWidth();
    engine::Object::DestroyImmediate(&label.gameObject());
    return width;
  }
  // Rebuilds a line from its glyphs rather than from the source string, so tags, and spaces
  // dropped at a line break, do not appear in the result.
  static std::string LineText(Text& text, int line) {
    const engine::TextLayout& layout = text.layout();
    const engine::TextLine& at = layout.lines[size_t(line)];
    std::u32string chars;
    for (int i = 0; i < at.glyphCount; ++i)
      chars += layout.glyphs[size_t(at.firstGlyph + i)].character;
    return engine::RichText::EncodeUtf8(chars);
  }
  // The screen point at the middle of glyph `index`.
  static Vector2 GlyphCentre(Text& text, int index) {
    const engine::LaidOutGlyph& glyph = text.layout().glyphs[size_t(index)];
    const engine::TextLine& line = text.layout().lines[size_t(glyph.line)];
    const Vector2 origin = text.LineOrigin(glyph.line);
    // A line's origin is its left end at the top edge, with y pointing up, so the middle is half a
    // height below it. Glyph x is measured from that origin.
    const Vector3 local(origin.x + glyph.x + glyph.advance / 2, origin.y - line.height / 2, 0);
    return Vector2(text.transform().TransformPoint(local));
  }

  engine::GameObject& canvas = MakeCanvas("Canvas");
};

TEST_F(TextTest, FontLibraryFindsDejaVu) {
  for (FontStyle style :
       {FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic}) {
    engine::Font* font = FontLibrary::Get(style);
    ASSERT_NE(font, nullptr);
    // Only the file name is compared, as the folder depends on the machine.
    EXPECT_EQ(std::filesystem::path(font->path()).filename(), FontLibrary::FileName(style));
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
  }
  EXPECT_EQ(FontLibrary::Get(FontStyle::Bold)->styleName(), "Bold");
  EXPECT_FALSE(FontLibrary::FindFile("DejaVuSans.ttf").empty());
  EXPECT_TRUE(FontLibrary::FindFile("NoSuchFont.ttf").empty());
}

// Each added character must widen the text, trailing spaces and punctuation included, so a space
// at the end of a string is measured and not trimmed.
TEST_F(TextTest, PreferredWidthGrowsWithEveryCharacter) {
  const std::string sentence = "Skill Points : 1.25, Tap to Lift!";
  float previous = 0;
  for (size_t n = 1; n <= sentence.size(); ++n) {
    SCOPED_TRACE(sentence.substr(0, n));
    const float width = Width(sentence.substr(0, n));
    EXPECT_GT(width, previous);
    previous = width;
  }
  EXPECT_EQ(Width(""), 0);
}

TEST_F(TextTest, SameStringMeasuresExactlyTheSame) {
  // Exact equality, with no tolerance: measuring has to be repeatable to the last bit.
  EXPECT_EQ(Width("LEVEL 12"), Width("LEVEL 12"));
  Text& a = MakeText("Hello");
  Text& b = MakeText("<b></b>Hello");  // empty tags add nothing
  EXPECT_EQ(a.preferredWidth(), b.preferredWidth());
}

TEST_F(TextTest, WidthIsTheFontsAdvancesWithKerning) {
  const engine::Font& font = *FontLibrary::Get(FontStyle::Normal);
  const float size = 48;
  // Kerning belongs to the pair, so it is added once between the two advances.
  const float expected =
      font.Advance('A', size) + font.Kerning('A', 'V', size) + font.Advance('V', size);
  EXPECT_FLOAT_EQ(Width("AV", size), expected);
  // Guards the check above: if this pair had no kerning, a layout that ignored kerning would pass
  // too.
  EXPECT_LT(font.Kerning('A', 'V', size), 0);  // DejaVu kerns this pair tighter
  // DejaVu Sans has 2048 units per em and a 651-unit space: at 2048 px a space is 651 px.
  EXPECT_FLOAT_EQ(Width(" ", 2048), 651);
}

TEST_F(TextTest, BoldIsWiderThanRegular) {
  Text& regular = MakeText("Hello World");
  Text& bold = MakeText("Hello World");
  bold.SetFontStyle(FontStyle::Bold);
  Text& tagged = MakeText("<b>Hello World</b>");
  EXPECT_GT(bold.preferredWidth(), regular.preferredWidth());
  // Bold set on the component and bold set by a tag must lead to the same measurement.
  EXPECT_EQ(tagged.preferredWidth(), bold.preferredWidth());
  Text& partly = MakeText("<b>Hello</b> World");
  EXPECT_GT(partly.preferredWidth(), regular.preferredWidth());
  EXPECT_LT(partly.preferredWidth(), bold.preferredWidth());
}

TEST_F(TextTest, WidthScalesLinearlyWithSize) {
  const float at20 = Width("Hold to Eat & Release to Drink", 20);
  // Compares ratios, so the font's own widths cancel out: at size 40 the text must be 40 / 20 = 2
  // times as wide as at 20.
  for (float size : {10.0f, 40.0f, 72.0f, 100.0f}) {
    SCOPED_TRACE(size);
    EXPECT_NEAR(Width("Hold to Eat & Release to Drink", size) / at20, size / 20, 1e-4);
  }
  // Each run is measured at its own size, and the widths simply add up where the size changes.
  Text& sized = MakeText("ab<size=72>cd</size>", 36);
  Text& plain = MakeText("ab", 36);
  Text& big = MakeText("cd", 72);
  EXPECT_NEAR(sized.preferredWidth(), plain.preferredWidth() + big.preferredWidth(), 1e-3);
}

TEST_F(TextTest, PreferredHeightIsLinesTimesLineHeight) {
  const float lineHeight = FontLibrary::Get(FontStyle::Normal)->LineHeight(36);
  EXPECT_FLOAT_EQ(MakeText("one").preferredHeight(), lineHeight);
  EXPECT_FLOAT_EQ(MakeText("one\ntwo\nthree").preferredHeight(), 3 * lineHeight);
  // Empty text still takes the height of one line.
  EXPECT_FLOAT_EQ(MakeText("").preferredHeight(), lineHeight);
  // A larger size on a line makes that line taller.
  EXPECT_GT(MakeText("a\n<size=72>b</size>").preferredHeight(), 2 * lineHeight);
}

TEST_F(TextTest, WrapsAtSpacesWithinTheRectWidth) {
  const float firstLine = Width("one two three");
  // The half pixel is slack against rounding, which could otherwise push "three" to the next line;
  // it is far too little to let "four" in.
  Text& text = MakeText("one two three four five six", 36, {firstLine + 0.5f, 300});
  ASSERT_EQ(text.layout().lines.size(), 2u);
  EXPECT_EQ(LineText(text, 0), "one two three");
  EXPECT_EQ(LineText(text, 1), "four five six");
  // The space at the break counts neither as a glyph nor towards the line's width.
  EXPECT_FLOAT_EQ(text.layout().lines[0].width, firstLine);
  for (const engine::TextLine& line : text.layout().lines)
    EXPECT_LE(line.width, firstLine + 0.5f);
  EXPECT_FLOAT_EQ(text.preferredHeight(), 2 * text.layout().lines[0].height);
  // preferredWidth ignores the wrapping.
  EXPECT_FLOAT_EQ(text.preferredWidth(), Width("one two three four five six"));

  text.SetEnableWordWrapping(false);
  EXPECT_EQ(text.layout().lines.size(), 1u);
  text.SetEnableWordWrapping(true);
  // Relaid out for a new width, greedily: each line is as full as the width allows.
  const float narrow = Width("one two") + 0.5f;
  // The width changes on the rect transform, not on the text, so the text has to notice it and
  // wrap again.
  text.rectTransform().SetSizeDelta({narrow, 300});
  const size_t lines = text.layout().lines.size();
  ASSERT_GT(lines, 2u);
  EXPECT_EQ(LineText(text, 0), "one two");
  // Checks both sides of greedy wrapping: each line fits, and adding the first word of the next
  // line would make it too wide. If the next line is a single word, find returns npos and substr
  // takes all of it.
  for (size_t i = 0; i + 1 < lines; ++i) {
    SCOPED_TRACE(i);
    const std::string line = LineText(text, int(i));
    const std::string next = LineText(text, int(i + 1));
    EXPECT_LE(Width(line), narrow);
    EXPECT_GT(Width(line + " " + next.substr(0, next.find(' '))), narrow);
  }
}

TEST_F(TextTest, WordWiderThanTheRectBreaksBetweenCharacters) {
  Text& text = MakeText("abcdefghij mmmmmm", 36, {Width("abcd") + 0.5f, 300});
  // Three lines for the first word and at least one for the second, which is itself too wide for
  // the box and may be broken as well.
  ASSERT_GE(text.layout().lines.size(), 4u);
  EXPECT_EQ(LineText(text, 0), "abcd");
  EXPECT_EQ(LineText(text, 1), "efgh");
  EXPECT_EQ(LineText(text, 2),
            "ij");  // "ij mmmmmm" does not fit: the word moves down, the space is not drawn
  // Joining the lines shows that breaking inside words loses and repeats no characters; only the
  // space at the wrap is gone.
  std::string all;
  for (int i = 0; i < int(text.layout().lines.size()); ++i)
    all += LineText(text, i);
  EXPECT_EQ(all, "abcdefghijmmmmmm");
}

TEST_F(TextTest, AlignmentPlacesLines) {
  Text& text = MakeText("short\nmuch longer line", 36, {1000, 400});
  // Read once and used for all three alignments, since alignment moves lines without changing
  // their widths or heights.
  const engine::TextLayout& layout = text.layout();
  const float w0 = layout.lines[0].width;
  text.SetAlignment(TextAnchor::UpperLeft);
  // The 1000 x 400 box is centred on its pivot, so it runs from -500 to 500 and from -200 to 200.
  EXPECT_EQ(text.LineOrigin(0), Vector2(-500, 200));
  text.SetAlignment(TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(text.LineOrigin(0).x, -w0 / 2);
  // Both lines are centred as one block, so the first line's top is half the block's height above
  // the middle.
  EXPECT_FLOAT_EQ(text.LineOrigin(0).y, layout.height / 2);
  text.SetAlignment(TextAnchor::LowerRight);
  EXPECT_FLOAT_EQ(text.LineOrigin(0).x, 500 - w0);
  // The last line rests on the bottom edge at -200, so its top is one line height above that.
  EXPECT_FLOAT_EQ(text.LineOrigin(1).y, -200 + layout.lines[1].height);
}

TEST_F(TextTest, FindsTheLinkUnderAScreenPoint) {
  Text& text = MakeText(
      "Read the <link=\"https://example.com/terms\">terms</link> and "
      "<link=privacy>privacy</link>.");
  ASSERT_EQ(text.linkCount(), 2);
  EXPECT_EQ(text.linkInfo(0).id, "https://example.com/terms");
  EXPECT_EQ(text.linkInfo(0).text, "terms");
  EXPECT_EQ(text.linkInfo(1).id, "privacy");
  EXPECT_EQ(text.GetParsedText(), "Read the terms and privacy.");

  // Counted in the text without tags: "Read the " has 9 characters, numbered 0 to 8. All of it
  // fits on one line with a glyph for each character, spaces included, so these numbers also serve
  // as glyph indices.
  const int terms = 9;     // 't' of "terms" in the parsed text
  const int privacy = 19;  // 'p' of "privacy"
  EXPECT_EQ(text.FindIntersectingLink(GlyphCentre(text, terms)), 0);
  EXPECT_EQ(text.FindIntersectingLink(GlyphCentre(text, terms + 4)), 0);
  EXPECT_EQ(text.FindIntersectingLink(GlyphCentre(text, privacy + 3)), 1);
  EXPECT_EQ(text.FindIntersectingLink(GlyphCentre(text, 0)), -1);          // "Read"
  EXPECT_EQ(text.FindIntersectingLink(GlyphCentre(text, terms + 5)), -1);  // the space after
  // One full text height down is outside the only line, though still in the link's column.
  const Vector2 below = GlyphCentre(text, terms) - Vector2(0, text.layout().height);
  EXPECT_EQ(text.FindIntersectingLink(below), -1);

  // The hit test follows the element's transform.
  const Vector2 before = GlyphCentre(text, terms);
  // Scaling moves the glyphs on screen, so the link is found at its new place and the old point no
  // longer hits it.
  text.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(text.FindIntersectingLink(GlyphCentre(text, terms)), 0);
  EXPECT_NE(GlyphCentre(text, terms), before);
  EXPECT_EQ(text.FindIntersectingLink(before), -1);
}

TEST_F(TextTest, LinkIndexOutOfRangeIsLogged) {
  Text& text = MakeText("no links");
  // The capture must exist before the call that logs. Comparing the whole list also proves that
  // exactly one error was written.
  engine::LogCapture log;
  EXPECT_EQ(text.linkInfo(0).id, "");
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            std::vector<std::string>{"Text: link index 0 out of range (0 links)"});
}

TEST_F(TextTest, RichTextOffShowsTagsLiterally) {
  Text& text = MakeText("<b>x</b>");
  const float rich = text.preferredWidth();
  // Turning rich text off after a measurement has to discard the parsed result: text, links and
  // width all change below.
  text.SetRichText(false);
  EXPECT_EQ(text.GetParsedText(), "<b>x</b>");
  EXPECT_EQ(text.linkCount(), 0);
  EXPECT_GT(text.preferredWidth(), rich);
  EXPECT_GT(text.preferredWidth(), Width("<b>x") + Width("</b>") - 1);
}

// The font library's search paths are static and shared by all tests in the process. Without the
// reset in the destructor, later tests would look for fonts in a folder that is already gone. The
// destructor body runs before the folder member is destroyed, so the paths are restored first.
class FontSearchPathTest : public TextTest {
 protected:
  ~FontSearchPathTest() override { FontLibrary::ResetSearchPaths(); }
  TempDir folder;
};

TEST_F(FontSearchPathTest, MissingFontsAreReportedOnceAndMeasuredWithAFallback) {
  // The folder is empty, so neither the bold nor the regular file can be found.
  FontLibrary::SetSearchPaths({folder.path().string()});
  EXPECT_EQ(FontLibrary::SearchPaths(), std::vector<std::string>{folder.path().string()});
  engine::LogCapture log;
  EXPECT_EQ(FontLibrary::Get(FontStyle::Normal), nullptr);
  EXPECT_EQ(FontLibrary::Get(FontStyle::Bold), nullptr);
  EXPECT_GT(Width("abc"), Width("ab"));
  // One message for all the lookups above: bold falls back to regular, and a file already reported
  // missing is not reported again.
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            std::vector<std::string>{"FontLibrary: font not found: DejaVuSans.ttf"});
}

TEST_F(FontSearchPathTest, MissingBoldFallsBackToRegularFoundInSubfolders) {
  std::filesystem::create_directories(folder.path() / "nested" / "deeper");
  // The source file is located through the normal search paths, so the copy and the reference
  // width have to come before SetSearchPaths.
  std::filesystem::copy_file(FontLibrary::FindFile("DejaVuSans.ttf"),
                             folder.path() / "nested" / "deeper" / "DejaVuSans.ttf");
  const float regularBefore = Width("Bold?");
  FontLibrary::SetSearchPaths({folder.path().string()});
  // Shows two things at once: the search goes down into nested folders, and a missing bold file
  // yields the very same font object as regular.
  EXPECT_EQ(FontLibrary::Get(FontStyle::Bold), FontLibrary::Get(FontStyle::Normal));
  EXPECT_EQ(Width("Bold?"), regularBefore);
  EXPECT_EQ(Width("<b>Bold?</b>"), regularBefore);
  FontLibrary::ResetSearchPaths();
  // The real bold font is back after the reset, so the fallback must not stay cached for the bold
  // style.
  EXPECT_GT(Width("<b>Bold?</b>"), regularBefore);
}

TEST_F(TextTest, TheDisplayFamilyIsTheRoundedFaceByName) {
  struct Case {
    FontStyle style;
    const char* file;
  };
  for (const Case& c : {Case{FontStyle::Normal, "Comfortaa-Regular.ttf"},
                        Case{FontStyle::Bold, "Comfortaa-Bold.ttf"},
                        Case{FontStyle::Italic, "Comfortaa-Regular.ttf"},
                        Case{FontStyle::BoldAndItalic, "Comfortaa-Bold.ttf"}}) {
    SCOPED_TRACE(c.file);
    engine::Font* font = FontLibrary::Get(engine::FontFamily::Display, c.style);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::filesystem::path(font->path()).filename(), c.file);
    EXPECT_NE(font, FontLibrary::Get(c.style));
  }
  EXPECT_EQ(FontLibrary::FamilyNamed("Comfortaa"), engine::FontFamily::Display);
  EXPECT_EQ(FontLibrary::FamilyNamed("DejaVu Sans"), engine::FontFamily::Text);
  EXPECT_EQ(FontLibrary::FamilyNamed("Comic Sans"), std::nullopt);
  EXPECT_EQ(FontLibrary::Get(engine::FontFamily::Text, FontStyle::Bold),
            FontLibrary::Get(FontStyle::Bold));
}

TEST_F(FontSearchPathTest, AMissingDisplayFaceFallsBackToTheTextFaceWithOneError) {
  std::filesystem::copy_file(FontLibrary::FindFile("DejaVuSans.ttf"),
                             folder.path() / "DejaVuSans.ttf");
  FontLibrary::SetSearchPaths({folder.path().string()});
  engine::LogCapture log;
  EXPECT_EQ(FontLibrary::Get(engine::FontFamily::Display, FontStyle::Normal),
            FontLibrary::Get(FontStyle::Normal));
  EXPECT_EQ(FontLibrary::Get(engine::FontFamily::Display, FontStyle::Bold),
            FontLibrary::Get(FontStyle::Normal));
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            std::vector<std::string>{
                "FontLibrary: font not found: Comfortaa-Regular.ttf (display texts use "
                "DejaVuSans.ttf)"});
}

}  // namespace
}  // namespace sc::test
