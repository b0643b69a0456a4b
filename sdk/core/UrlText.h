#pragma once
// UrlText: percent-encoding for the parts a client puts into a URL (path segments and query
// values taken from settings, which must never change the path), and decoding for links handed
// to the game.
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct UrlText {
  // Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
  static std::string Encode(std::string_view text);
  // %XX escapes and '+' (a space in a query); nothing for a broken escape.
  static std::optional<std::string> DecodeQueryPart(std::string_view text);
};

}  // namespace sdk
