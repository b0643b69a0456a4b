#include "engine/net/WebRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/log/Debug.h"
#include "engine/net/WebRequestPump.h"

namespace engine {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value)
    return {};
  std::string text(value);
  curl_free(value);
  return Lower(std::move(text));
}

bool IsLoopbackHost(const std::string& host) {
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127;  // 127.0.0.0/8
  return host == "localhost" || host == "[::1]" || host == "::1";
}

// The form may carry secrets: plain http only to this machine.
bool IsAllowedUrl(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
    return false;
  const std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  if (scheme == "https")
    return true;
  if (scheme != "http")
    return false;
  return IsLoopbackHost(UrlPart(url.get(), CURLUPART_HOST));
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, const WWWForm& form) {
  return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), form.Encode()));
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), {}, true));
}

WebRequest::WebRequest(std::string url, std::string body, bool get)
    : _url(std::move(url)), _body(std::move(body)), _get(get) {}

WebRequest::~WebRequest() {
  if (_pump)
    _pump->Detach(*this);
}

void WebRequest::SendWebRequest() {
  if (_sent) {
    Debug::LogError("WebRequest: a request can be sent only once");
    return;
  }
  _sent = true;
  if (!IsAllowedUrl(_url)) {
    // Completes here, before anything leaves the machine.
    Debug::LogWarning("WebRequest: insecure URL refused");
    _responseCode = 0;
    _error = "Insecure URL refused";
    _done = true;
    return;
  }
  WebRequestPump::ForCurrentEngine().Add(*this);
}

WaitUntil WebRequest::UntilDone() const {
  return WaitUntil([this] { return _done; });
}

}  // namespace engine
