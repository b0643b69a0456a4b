#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include "engine/log/Debug.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequestPump.h"

namespace engine {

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
  if (!UrlPolicy::IsAllowedUrl(_url)) {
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
  // The condition holds a raw pointer to this request, which must outlive the wait.
  return WaitUntil([this] { return _done; });
}

}  // namespace engine
