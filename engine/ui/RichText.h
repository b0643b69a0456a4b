#pragma once
// RichText: splits a text into styled runs and links, reading the tags
// <b> <i> <color=#RRGGBB[AA]> <color=#RGB[A]> <color=name> <color="name"> <size=N> <size=N%>
// <size=+N> <size=-N> <link="id"> <link=id> and <br>, each with its closing </tag>.
//
// Rules:
// - Tags nest; closing one restores the style before its opening (colours and sizes are
//   stacks). A closing tag without an opening one is dropped; tags left open run to the end.
// - Anything that does not parse as one of these tags (unknown name, bad value, no '>') is
//   kept as literal text, as TextMeshPro does.
// - Colour names: red, green, blue, white, black, yellow, orange, purple, grey/gray, lightblue.
// - Links do not nest: a <link> inside a link ends the outer one.
// - Plain text (rich text off) is one run with the base style.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// TextStyle: how a run of characters looks.
struct TextStyle {
  bool bold = false;
  bool italic = false;
  Color color = Color::white();
  float size = 36;
  bool operator==(const TextStyle&) const = default;
};

// TextRun: characters (UTF-32) sharing one style and one link (-1 = none).
struct TextRun {
  std::u32string text;
  TextStyle style;
  int link = -1;
  bool operator==(const TextRun&) const = default;
};

// TextLinkInfo: one <link> of a text, as TMP_LinkInfo: its id and its visible text.
struct TextLinkInfo {
  std::string id;
  std::string text;  // UTF-8
  bool operator==(const TextLinkInfo&) const = default;
};

// ParsedText: a text's runs (adjacent runs of the same style and link are merged) and links.
struct ParsedText {
  std::vector<TextRun> runs;
  std::vector<TextLinkInfo> links;
  std::string plainText() const;  // the visible characters, UTF-8
};

class RichText {
 public:
  static ParsedText Parse(std::string_view text, const TextStyle& base);
  static ParsedText Plain(std::string_view text, const TextStyle& base);
  // A colour from "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a name; false when not one.
  static bool ParseColor(std::string_view value, Color& color);

  static std::u32string DecodeUtf8(std::string_view text);
  static std::string EncodeUtf8(std::u32string_view text);
};

}  // namespace engine
