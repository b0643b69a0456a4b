#pragma once
// Base64 (RFC 4648, standard alphabet, padded): the form HMAC signatures travel in.
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct Base64 {
  static std::string Encode(std::string_view bytes);
  // Nothing for text that is not padded standard Base64.
  static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace sdk
