#include "engine/net/UrlPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine::UrlPolicy {
namespace {

std::string UrlPolicyPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value)
    return {};
  std::string text(value);
  curl_free(value);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127;  // 127.0.0.0/8
  return host == "localhost" || host == "[::1]" || host == "::1";
}

bool IsAllowedUrl(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
    return false;
  const std::string scheme = UrlPolicyPart(url.get(), CURLUPART_SCHEME);
  if (scheme == "https")
    return true;
  if (scheme != "http")
    return false;
  return IsLoopbackHost(UrlPolicyPart(url.get(), CURLUPART_HOST));
}

}  // namespace engine::UrlPolicy
