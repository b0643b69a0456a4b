#pragma once
// WebRequest: one HTTP POST of a URL-encoded form, or one GET, driven by the engine's network pump
// and observed from routines; nothing about it ever blocks the main thread.
//
// Rules:
// - Post() or Get() builds the request (a GET sends no body; the chunked and continue switches
//   concern bodies only); SendWebRequest() hands it to the pump of the current engine (its
//   WebRequests subsystem, pumped once per frame in InputNetwork, before Update), so a routine
//   that sent it sees isDone() on a later frame: `co_yield request->UntilDone();`.
// - Time-out in whole seconds (0 = none) is measured on the engine's unscaled clock from the
//   send: on expiry the transfer is aborted with responseCode 0 and error "Request timeout".
// - SetChunkedTransfer(true) sends the body with Transfer-Encoding: chunked; SetUseHttpContinue
//   (false) suppresses the "Expect: 100-continue" handshake. Defaults: chunked off, continue on.
// - TLS peers and host names are verified. Only https URLs, or http to a loopback host
//   (127.0.0.0/8, ::1, localhost), are sent: any other URL completes at once, inside
//   SendWebRequest and before anything is sent, with responseCode 0 and error "Insecure URL
//   refused" (form fields may hold secrets). Loopback requests never go through a proxy.
// - An answer body over MaxAnswerBytes (1 MiB) fails the request: responseCode 0, error
//   "Answer too large", no text.
// - Sending twice logs an error and does nothing.
// - Done: responseCode is the HTTP status of an answer (any code, body in text()), or 0 with a
//   transport error text in error() (refused, reset, time-out, DNS...). error() is empty when an
//   answer arrived.
// - Destroying a request in flight aborts its transfer; the pump never touches it again.
// Main thread only.
#include <memory>
#include <string>

#include "engine/net/WWWForm.h"
#include "engine/routines/Routine.h"

namespace engine {

class WebRequestPump;

class WebRequest {
 public:
  static constexpr size_t MaxAnswerBytes = size_t(1) << 20;

  static std::unique_ptr<WebRequest> Post(std::string url, const WWWForm& form);
  static std::unique_ptr<WebRequest> Get(std::string url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  void SetTimeout(int seconds) { _timeout = seconds; }
  void SetChunkedTransfer(bool on) { _chunked = on; }
  void SetUseHttpContinue(bool on) { _useHttpContinue = on; }
  int timeout() const { return _timeout; }

  void SendWebRequest();
  bool isDone() const { return _done; }
  // A wait instruction that ends once the request is done.
  WaitUntil UntilDone() const;

  const std::string& url() const { return _url; }
  const char* method() const { return _get ? "GET" : "POST"; }
  const std::string& body() const { return _body; }  // the encoded form
  long responseCode() const { return _responseCode; }
  const std::string& text() const { return _text; }
  const std::string& error() const { return _error; }

 private:
  friend class WebRequestPump;
  WebRequest(std::string url, std::string body, bool get = false);

  std::string _url;
  std::string _body;
  bool _get = false;
  int _timeout = 0;
  bool _chunked = false;
  bool _useHttpContinue = true;
  bool _sent = false;
  bool _done = false;
  long _responseCode = 0;
  std::string _text;
  std::string _error;
  double _sentAt = 0;
  void* _handle = nullptr;  // libcurl transfer state (easy handle, headers) while in flight
  WebRequestPump* _pump = nullptr;
  size_t _uploaded = 0;  // chunked body read position
};

}  // namespace engine
