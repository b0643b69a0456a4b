#pragma once
// Gzip: gzip members (RFC 1952) through zlib, for request bodies the services take compressed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct Gzip {
  static std::string Compress(std::string_view bytes);
  // Nothing when `bytes` is not one whole gzip member or would inflate past `maxBytes` (a small
  // body must not be allowed to expand without bound).
  static std::optional<std::string> Decompress(std::string_view bytes, size_t maxBytes);
};

}  // namespace sdk
