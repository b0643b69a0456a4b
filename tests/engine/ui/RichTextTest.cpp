/*
 * Checks the parser that splits tagged text into styled runs and links, and the UTF-8 and colour
 * conversions beside it. The main test is a table of inputs: each is parsed with one base style,
 * flattened into simple local records and compared with the expected ones. The other tests cover
 * what the table leaves out, namely a base style of its own, text taken without parsing, broken
 * bytes and rejected colours.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sc::test {
namespace {

using engine::Color;
using engine::ParsedText;
using engine::RichText;
using engine::TextStyle;

// One expected run: its text and the style fields that differ between cases.
struct Run {
  std::string text;
  bool bold = false;
  bool italic = false;
  Color color = Color::white();
  // Equal to the base size of the table test, so a run given as text alone stands for unstyled
  // text.
  float size = 20;
  // Index into the parsed links, or -1 outside a link.
  int link = -1;
};

struct ParseCase {
  const char* input;
  std::vector<Run> runs;
  // Empty unless given, so cases without links also check that none is reported.
  std::vector<engine::TextLinkInfo> links = {};
};

// Flattens parsed runs into records that can be compared and printed. Run text is UTF-32 and is
// encoded back to UTF-8, so that the table can use ordinary string literals.
std::vector<Run> Runs(const ParsedText& parsed) {
  std::vector<Run> runs;
  for (const engine::TextRun& run : parsed.runs)
    runs.push_back({RichText::EncodeUtf8(run.text), run.style.bold, run.style.italic,
                    run.style.color, run.style.size, run.link});
  return runs;
}

// Needed for comparing vectors of Run; it is found because it lives in the same namespace as the
// struct.
bool operator==(const Run& a, const Run& b) {
  return a.text == b.text && a.bold == b.bold && a.italic == b.italic && a.color == b.color &&
         a.size == b.size && a.link == b.link;
}

// Lets a failed comparison print readable runs instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Run& run) {
  return out << "{'" << run.text << "' b" << run.bold << " i" << run.italic << " rgba("
             << run.color.r << "," << run.color.g << "," << run.color.b << "," << run.color.a
             << ") size " << run.size << " link " << run.link << "}";
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kHalfGreen{0, 1, 0, 128 / 255.0f};

TEST(RichTextTest, ParsesTagsIntoStyledRunsAndLinks) {
  const Color orange{1, 128 / 255.0f, 0, 1};
  // Closers undo only the innermost open tag of their kind: in the nested bold case the first
  // closer ends the inner tag, so "abc" stays bold and, being one style, forms one run. Sizes may
  // be relative: from 20, 50% gives 10 and +4 gives 24, while -5 inside size 30 gives 25 and the
  // closer returns to 30. Opening a second link ends the first. A tag with a bad value stays as
  // text, yet its closer is dropped as a stray one.
  const ParseCase cases[] = {
      {"plain", {{"plain"}}},
      {"a <b>bold</b> word", {{"a "}, {"bold", true}, {" word"}}},
      {"<i>it</i><b><i>both</i></b>", {{"it", false, true}, {"both", true, true}}},
      {"<b>a<b>b</b>c</b>d", {{"abc", true}, {"d"}}},
      {"<color=#FF0000>r</color>", {{"r", false, false, kRed}}},
      {"<color=#00FF0080>g</color>", {{"g", false, false, kHalfGreen}}},
      {"<color=#F00>r</color>", {{"r", false, false, kRed}}},
      {"<color=orange>o</color>", {{"o", false, false, orange}}},
      {"<color=\"red\">q</color>", {{"q", false, false, kRed}}},
      {"<color=red>a<color=#00FF0080>b</color>c</color>d",
       {{"a", false, false, kRed},
        {"b", false, false, kHalfGreen},
        {"c", false, false, kRed},
        {"d"}}},
      {"<size=40>big</size><size=50%>half</size><size=+4>more</size>",
       {{"big", false, false, Color::white(), 40},
        {"half", false, false, Color::white(), 10},
        {"more", false, false, Color::white(), 24}}},
      {"<size=30><size=-5>n</size>m</size>",
       {{"n", false, false, Color::white(), 25}, {"m", false, false, Color::white(), 30}}},
      {"see <link=\"https://a.b/terms\">terms</link>.",
       {{"see "}, {"terms", false, false, Color::white(), 20, 0}, {"."}},
       {{"https://a.b/terms", "terms"}}},
      {"<link=one>1</link> <link='two'><b>2</b></link>",
       {{"1", false, false, Color::white(), 20, 0},
        {" "},
        {"2", true, false, Color::white(), 20, 1}},
       {{"one", "1"}, {"two", "2"}}},
      {"<link=a>x<link=b>y</link>z",
       {{"x", false, false, Color::white(), 20, 0},
        {"y", false, false, Color::white(), 20, 1},
        {"z"}},
       {{"a", "x"}, {"b", "y"}}},
      {"line<br>break", {{"line\nbreak"}}},
      // Not tags: kept as they stand.
      {"1 < 2 and 3 > 2", {{"1 < 2 and 3 > 2"}}},
      {"<u>under</u>", {{"<u>under</u>"}}},
      {"<color=#GG0000>x</color>", {{"<color=#GG0000>x"}}},
      {"<color=#12345>x", {{"<color=#12345>x"}}},
      {"<size=big>x", {{"<size=big>x"}}},
      {"open <b", {{"open <b"}}},
      // Stray closers are dropped; open tags run to the end.
      {"</b>x</color></size></link>", {{"x"}}},
      {"<b>never closed", {{"never closed", true}}},
      {"", {}},
  };
  TextStyle base;
  base.size = 20;
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.input);
    const ParsedText parsed = RichText::Parse(c.input, base);
    EXPECT_EQ(Runs(parsed), c.runs);
    EXPECT_EQ(parsed.links, c.links);
  }
}

TEST(RichTextTest, BaseStyleAppliesToUntaggedTextAndPlainIgnoresTags) {
  TextStyle base;
  base.bold = true;
  base.color = {0.2f, 0.4f, 0.6f, 1};
  base.size = 12;
  // Tags add to the base style: the second run gets italic from its tag and keeps bold from the
  // base.
  const ParsedText parsed = RichText::Parse("a<i>b</i>", base);
  ASSERT_EQ(parsed.runs.size(), 2u);
  EXPECT_EQ(parsed.runs[0].style, base);
  EXPECT_TRUE(parsed.runs[1].style.bold);
  EXPECT_TRUE(parsed.runs[1].style.italic);

  // Plain does no parsing, so the tags stay in the text and everything is one run.
  const ParsedText plain = RichText::Plain("<b>x</b>", base);
  ASSERT_EQ(plain.runs.size(), 1u);
  EXPECT_EQ(plain.plainText(), "<b>x</b>");
  EXPECT_EQ(plain.runs[0].style, base);
}

TEST(RichTextTest, PlainTextDropsTagsAndKeepsUtf8) {
  // Gives three runs: the bold word, the lone space between the tags, and the red part. That is
  // why the last one has index 2.
  const ParsedText parsed = RichText::Parse("<b>Grüße</b> <color=red>→ 😀</color>", {});
  EXPECT_EQ(parsed.plainText(), "Grüße → 😀");
  EXPECT_EQ(parsed.runs[0].text, U"Grüße");
  EXPECT_EQ(parsed.runs[2].text, U"→ 😀");
}

TEST(RichTextTest, Utf8RoundTripAndBrokenBytes) {
  const std::string text = "aé€😀";
  EXPECT_EQ(RichText::DecodeUtf8(text), U"aé€😀");
  EXPECT_EQ(RichText::EncodeUtf8(RichText::DecodeUtf8(text)), text);
  EXPECT_EQ(RichText::DecodeUtf8("a\xC3"), U"a\uFFFD");  // truncated sequence
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(RichText::DecodeUtf8("\xFF"
                                 "b"),
            U"\uFFFDb");                                              // invalid lead byte
  // Decoding resumes at the byte that broke the sequence: 0xE2 gives one replacement, 0x28 is kept
  // as "(", and 0xA1, a continuation byte with no lead, gives another.
  EXPECT_EQ(RichText::DecodeUtf8("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");  // bad continuation
}

TEST(RichTextTest, ParseColorFormats) {
  Color color;
  EXPECT_TRUE(RichText::ParseColor("#336699", color));
  EXPECT_EQ(color, (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
  // In the short forms each digit is doubled, so 3, 6, 9 and C become 33, 66, 99 and CC, the last
  // being alpha.
  EXPECT_TRUE(RichText::ParseColor("#369C", color));
  EXPECT_EQ(color, (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0xCC / 255.0f}));
  EXPECT_TRUE(RichText::ParseColor("#abcdef", color));
  EXPECT_EQ(color.r, 0xAB / 255.0f);
  // Covers missing digits, digit counts other than 3, 4, 6 or 8, a non-hex digit, and names that
  // are not an exact match: "RED" fails although "red" is known.
  for (const char* bad : {"", "#", "#12", "#1234567", "#12345G", "reddish", "RED"}) {
    SCOPED_TRACE(bad);
    // A failed parse must leave the output as it was, so callers can preset a fallback colour.
    Color untouched{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(RichText::ParseColor(bad, untouched));
    EXPECT_EQ(untouched, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  }
}

}  // namespace
}  // namespace sc::test
