/*
 * Turns tagged text into styled runs and links, and converts between UTF-8 and UTF-32. Parse()
 * feeds the text to a Parser, whose Run() cuts it at each '<' and offers the bracketed part to
 * Tag(). An accepted tag changes the current style or link, or adds a line break; refused text
 * goes to Append() as literal characters. Append() combines the bold and italic counters, the tops
 * of the colour and size stacks and the current link into the run it writes.
 */
#include "engine/ui/RichText.h"

#include "engine/math/ColorUtility.h"

#include <charconv>
#include <optional>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr NamedColor kNamedColors[] = {
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"orange", {1, 128 / 255.0f, 0, 1}},
    {"purple", {160 / 255.0f, 32 / 255.0f, 240 / 255.0f, 1}},
    {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
};

std::string_view Unquote(std::string_view value) {
  // The minimum length of two keeps a lone quote from counting as both the opening and the closing
  // one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<float> ParseNumber(std::string_view text) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so trailing characters as in "12abc" make it fail instead of
  // yielding 12.
  if (error != std::errc() || ptr != end || text.empty())
    return std::nullopt;
  return value;
}

// A <size=...> value: absolute, N%, +N / -N, Npx or Nem.
std::optional<float> ParseSize(std::string_view value, float current, float base) {
  value = Unquote(value);
  if (value.empty())
    return std::nullopt;
  const char sign = value.front();
  // Signed values are relative to the current size and are handled first, so the rest must be a
  // bare number: "+10%" is refused.
  if (sign == '+' || sign == '-') {
    const auto delta = ParseNumber(value.substr(1));
    if (!delta)
      return std::nullopt;
    return current + (sign == '+' ? *delta : -*delta);
  }
  // Percent and em scale the base size, not the enclosing tag's size. With base 36, "50%" gives 18
  // and "1.5em" gives 54, at whatever depth they are nested.
  if (value.ends_with('%')) {
    const auto percent = ParseNumber(value.substr(0, value.size() - 1));
    return percent ? std::optional<float>(base * *percent / 100) : std::nullopt;
  }
  if (value.ends_with("em")) {
    const auto em = ParseNumber(value.substr(0, value.size() - 2));
    return em ? std::optional<float>(base * *em) : std::nullopt;
  }
  if (value.ends_with("px"))
    value.remove_suffix(2);
  return ParseNumber(value);
}

// Holds the state of a single parse. Both stacks start with the base style's value and Pop() never
// removes it, so back() is valid throughout.
class Parser {
 public:
  Parser(const TextStyle& base) : _base(base) {
    _colors.push_back(base.color);
    _sizes.push_back(base.size);
  }

  void Run(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '<') {
        const size_t close = text.find('>', i + 1);
        if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // Only the text up to the next '<' is taken as literal, so a stray bracket does not hide a
      // later tag. In "a < b <b>c", the first attempt reads " b <b" and fails, "< b " is appended,
      // and then <b> is recognised. Cutting at an ASCII character also never splits a UTF-8
      // sequence.
      const size_t next = text.find('<', i + 1);
      Append(text.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
      i = next == std::string_view::npos ? text.size() : next;
    }
  }

  // Moves the result out, so it is to be called once, after Run().
  ParsedText Take() { return std::move(_out); }

 private:
  // Applies one tag, given without its brackets, and returns whether it was recognised. On false
  // no state has changed, which lets Run() keep the text as it stands. Names are matched exactly,
  // including case and spaces.
  bool Tag(std::string_view tag) {
    std::string_view name = tag;
    std::string_view value;
    bool hasValue = false;
    if (const size_t eq = tag.find('='); eq != std::string_view::npos) {
      name = tag.substr(0, eq);
      value = tag.substr(eq + 1);
      hasValue = true;
    }
    if (!hasValue) {
      if (name == "b")
        return ++_bold, true;
      // Bold and italic are counters so that nested tags need as many closings. Stopping at zero
      // keeps a stray closing tag from cancelling a later opening one.
      if (name == "/b")
        return _bold = _bold > 0 ? _bold - 1 : 0, true;
      if (name == "i")
        return ++_italic, true;
      if (name == "/i")
        return _italic = _italic > 0 ? _italic - 1 : 0, true;
      if (name == "br" || name == "br/" || name == "br /")
        return Append("\n"), true;
      if (name == "/color")
        return Pop(_colors), true;
      if (name == "/size")
        return Pop(_sizes), true;
      if (name == "/link")
        return _link = -1, true;
      return false;
    }
    if (name == "color") {
      Color color;
      if (!RichText::ParseColor(Unquote(value), color))
        return false;
      _colors.push_back(color);
      return true;
    }
    if (name == "size") {
      const auto size = ParseSize(value, _sizes.back(), _base.size);
      // A relative size can drop below zero, as "-20" does at size 10; the tag then stays visible
      // as text.
      if (!size || *size < 0)
        return false;
      _sizes.push_back(*size);
      return true;
    }
    if (name == "link") {
      // The index is taken before the push, so it names the entry added on the next line. Runs
      // refer to links by this index, so entries must not be reordered.
      _link = int(_out.links.size());
      _out.links.push_back({std::string(Unquote(value)), ""});
      return true;
    }
    return false;
  }

  template <class T>
  static void Pop(std::vector<T>& stack) {
    if (stack.size() > 1)
      stack.pop_back();
  }

  void Append(std::string_view utf8) {
    if (utf8.empty())
      return;
    const TextStyle style{_bold > 0 || _base.bold, _italic > 0 || _base.italic, _colors.back(),
                          _sizes.back()};
    // A new run starts only when style or link differs from the last one. Tags that enclose no
    // text leave no trace: "a<b></b>b" becomes the single run "ab".
    if (_out.runs.empty() || !(_out.runs.back().style == style) || _out.runs.back().link != _link)
      _out.runs.push_back({U"", style, _link});
    _out.runs.back().text += RichText::DecodeUtf8(utf8);
    if (_link >= 0)
      _out.links[size_t(_link)].text += utf8;
  }

  TextStyle _base;
  ParsedText _out;
  int _bold = 0;
  int _italic = 0;
  std::vector<Color> _colors;
  std::vector<float> _sizes;
  int _link = -1;
};

}  // namespace

std::string ParsedText::plainText() const {
  std::u32string all;
  for (const TextRun& run : runs)
    all += run.text;
  return RichText::EncodeUtf8(all);
}

ParsedText RichText::Parse(std::string_view text, const TextStyle& base) {
  Parser parser(base);
  parser.Run(text);
  return parser.Take();
}

ParsedText RichText::Plain(std::string_view text, const TextStyle& base) {
  ParsedText parsed;
  if (!text.empty())
    parsed.runs.push_back({DecodeUtf8(text), base, -1});
  return parsed;
}

bool RichText::ParseColor(std::string_view value, Color& color) {
  if (value.empty())
    return false;
  if (value.front() != '#') {
    // Names are compared exactly, so "Red" is not found; color is left untouched in that case.
    for (const NamedColor& named : kNamedColors) {
      if (named.name == value) {
        color = named.color;
        return true;
      }
    }
    return false;
  }
  return ColorUtility::TryParseHex(value, color);
}

std::u32string RichText::DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each code point uses at least one byte, so the byte count is a sufficient upper bound.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // Checks that the whole sequence fits before any continuation byte is read.
    bool valid = i + size_t(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
      if ((next & 0xC0) != 0x80)
        valid = false;
      else
        code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += U'\uFFFD';
      // Skips just the lead byte, so decoding resumes at the next one. E2 82 41 gives two
      // replacement characters and then 'A', which is not swallowed.
      ++i;
      continue;
    }
    out += code;
    i += size_t(extra) + 1;
  }
  return out;
}

std::string RichText::EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      // The reverse of decoding: 0xE9 is split into 3 and 0x29 and written as C3 A9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace engine
