#include "engine/draw/SvgDocument.h"

#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// The value of `name="..."` (or single quotes) inside the root tag, nothing when absent.
std::optional<std::string> SvgAttribute(std::string_view tag, std::string_view name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    const bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' ||
                                      tag[at - 1] == '\t' || tag[at - 1] == '\r');
    size_t next = at + name.size();
    while (next < tag.size() && tag[next] == ' ')
      ++next;
    if (wordStart && next + 1 < tag.size() && tag[next] == '=') {
      ++next;
      while (next < tag.size() && tag[next] == ' ')
        ++next;
      const char quote = next < tag.size() ? tag[next] : '\0';
      if (quote == '"' || quote == '\'') {
        const size_t end = tag.find(quote, next + 1);
        if (end != std::string_view::npos)
          return std::string(tag.substr(next + 1, end - next - 1));
      }
    }
    at = next;
  }
  return std::nullopt;
}

// Whitespace- or comma-separated numbers; false when anything else is in the text.
bool SvgNumbers(const std::string& text, std::vector<float>& out) {
  const char* at = text.c_str();
  while (*at) {
    if (*at == ' ' || *at == ',' || *at == '\t' || *at == '\n') {
      ++at;
      continue;
    }
    char* end = nullptr;
    const float value = std::strtof(at, &end);
    if (end == at)
      return false;
    out.push_back(value);
    at = end;
    if (std::string_view(at, 2) == "px")
      at += 2;
  }
  return true;
}

}  // namespace

std::optional<SvgDocument> SvgDocument::Parse(std::string_view text, std::string& problem) {
  const size_t open = text.find("<svg");
  const size_t close = open == std::string_view::npos ? open : text.find('>', open);
  if (close == std::string_view::npos) {
    problem = "no <svg> root element";
    return std::nullopt;
  }
  const std::string_view tag = text.substr(open + 4, close - open - 4);
  SvgDocument document;
  std::vector<float> numbers;
  if (auto viewBox = SvgAttribute(tag, "viewBox")) {
    if (SvgNumbers(*viewBox, numbers) && numbers.size() == 4)
      document.size = Vector2(numbers[2], numbers[3]);
  } else {
    std::vector<float> width, height;
    auto w = SvgAttribute(tag, "width"), h = SvgAttribute(tag, "height");
    if (w && h && SvgNumbers(*w, width) && SvgNumbers(*h, height) && width.size() == 1 &&
        height.size() == 1)
      document.size = Vector2(width[0], height[0]);
  }
  if (!(document.size.x > 0 && document.size.y > 0)) {
    problem = "the <svg> root gives no size (viewBox or width and height)";
    return std::nullopt;
  }
  if (auto border = SvgAttribute(tag, "data-border")) {
    numbers.clear();
    if (!SvgNumbers(*border, numbers) || numbers.size() != 4) {
      problem = "data-border='" + *border + "' is not four numbers (left bottom right top)";
      return std::nullopt;
    }
    document.border = Vector4(numbers[0], numbers[1], numbers[2], numbers[3]);
  }
  return document;
}

}  // namespace engine
