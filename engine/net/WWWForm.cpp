#include "engine/net/WWWForm.h"

#include <curl/curl.h>

#include <memory>

namespace engine {

namespace {

// curl_easy_escape needs no handle (null is allowed) and encodes every byte that is not an
// unreserved character, so "+", "&", "=", "%" and UTF-8 survive the trip.
std::string Escape(const std::string& text) {
  if (text.empty())
    return {};
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, text.data(), int(text.size())), &curl_free);
  return escaped ? std::string(escaped.get()) : std::string();
}

}  // namespace

void WWWForm::AddField(std::string name, std::string value) {
  _fields.emplace_back(std::move(name), std::move(value));
}

const std::string* WWWForm::Find(const std::string& name) const {
  for (const auto& [fieldName, value] : _fields)
    if (fieldName == name)
      return &value;
  return nullptr;
}

std::string WWWForm::Encode() const {
  std::string encoded;
  for (const auto& [name, value] : _fields) {
    if (!encoded.empty())
      encoded += '&';
    encoded += Escape(name);
    encoded += '=';
    encoded += Escape(value);
  }
  return encoded;
}

}  // namespace engine
