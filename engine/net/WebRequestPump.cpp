#include "engine/net/WebRequestPump.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Debug.h"
#include "engine/net/WebRequest.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

void InitCurlOnce() {
  // The static runs the initialization once per process and keeps its result, so a failure is
  // logged again for each new pump.
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK)
    Debug::LogError("WebRequestPump: libcurl could not be initialized");
}

struct AnswerBody {
  std::string* text;
  bool tooLarge = false;
};

constexpr const char* TooLarge = "Answer too large";

// Short of what was given once the body would pass the cap: libcurl then fails the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& body = *static_cast<AnswerBody*>(user);
  if (body.text->size() + size * count > WebRequest::MaxAnswerBytes) {
    body.tooLarge = true;
    return 0;
  }
  body.text->append(data, size * count);
  return size * count;
}

struct ChunkedBody {
  const std::string* body;
  size_t* position;
};

size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
  auto& request = *static_cast<ChunkedBody*>(user);
  const size_t left = request.body->size() - *request.position;
  const size_t n = std::min(left, size * count);
  request.body->copy(buffer, n, *request.position);
  *request.position += n;
  // Returning 0 ends the body: 10 bytes read through a 4-byte buffer go out as 4, 4, 2 and then 0.
  return n;
}

// What libcurl needs to keep alive while one request is in flight.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  ChunkedBody source{};
  AnswerBody answer{};
  std::array<char, CURL_ERROR_SIZE> error{};
};

// The transport error of a failed transfer, as the request reports it.
std::string TransferError(const Transfer* transfer, CURLcode result) {
  if (result == CURLE_FILESIZE_EXCEEDED || (transfer && transfer->answer.tooLarge))
    return TooLarge;
  return transfer && transfer->error[0] ? transfer->error.data() : curl_easy_strerror(result);
}

}  // namespace

SC_REGISTER_SUBSYSTEM(WebRequestPump);

WebRequestPump& WebRequestPump::ForCurrentEngine() {
  return Engine::current().subsystem<WebRequestPump>();
}

std::span<const FramePhase> WebRequestPump::phases() const {
  static constexpr FramePhase kPhases[] = {FramePhase::InputNetwork};
  return kPhases;
}

WebRequestPump::WebRequestPump(Engine&) {
  InitCurlOnce();
  _multi = curl_multi_init();
  if (!_multi)
    Debug::LogError("WebRequestPump: libcurl multi handle could not be made");
}

WebRequestPump::~WebRequestPump() {
  while (!_inFlight.empty()) {
    WebRequest& request = *_inFlight.back();
    Detach(request);
    Complete(request, 0, "Request aborted");
  }
  if (_multi)
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void WebRequestPump::Add(WebRequest& request) {
  CURL* easy = _multi ? curl_easy_init() : nullptr;
  if (!easy) {
    Complete(request, 0, "Could not start the request");
    return;
  }
  auto* transfer = new Transfer();
  transfer->easy = easy;
  transfer->source = {&request._body, &request._uploaded};
  transfer->answer = {&request._text};
  request._uploaded = 0;

  curl_easy_setopt(easy, CURLOPT_URL, request._url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback traffic never goes through a proxy (the form would leave the machine in clear).
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->answer);
  // A declared length past the cap fails before the body is read.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(WebRequest::MaxAnswerBytes));
  // The chunked and 100-continue switches are HTTP/1.1 framing.
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));

  curl_slist* headers = nullptr;
  if (request._get) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    if (!request._useHttpContinue)
      headers = curl_slist_append(headers, "Expect:");
    if (request._chunked) {
      headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadBody);
      curl_easy_setopt(easy, CURLOPT_READDATA, &transfer->source);
    } else {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request._body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request._body.size()));
    }
  }
  transfer->headers = headers;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    delete transfer;
    Complete(request, 0, "Could not start the request");
    return;
  }
  request._handle = transfer;
  request._pump = this;
  request._sentAt = Time::realtimeSinceStartupAsDouble();
  _inFlight.push_back(&request);
}

void WebRequestPump::Detach(WebRequest& request) {
  auto* transfer = static_cast<Transfer*>(request._handle);
  if (transfer) {
    // The order matters: the easy handle leaves the multi handle first, and is then cleaned up
    // before the headers and error buffer it refers to are freed.
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    delete transfer;
  }
  request._handle = nullptr;
  request._pump = nullptr;
  _inFlight.erase(std::remove(_inFlight.begin(), _inFlight.end(), &request), _inFlight.end());
}

void WebRequestPump::Complete(WebRequest& request, long responseCode, std::string error) {
  request._responseCode = responseCode;
  // An empty error marks a real answer of any status, whose body is kept.
  if (!error.empty())
    request._text.clear();  // a partial body is no answer
  request._error = std::move(error);
  request._done = true;
}

void WebRequestPump::Pump() {
  if (_inFlight.empty())
    return;
  auto* multi = static_cast<CURLM*>(_multi);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE)
      continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    WebRequest* request = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
    if (!request)
      continue;
    long code = 0;
    std::string error;
    if (result == CURLE_OK) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    } else {
      error = TransferError(static_cast<const Transfer*>(request->_handle), result);
    }
    Detach(*request);
    Complete(*request, code, std::move(error));
  }
  ExpireTimeouts();
}

void WebRequestPump::ExpireTimeouts() {
  const double now = Time::realtimeSinceStartupAsDouble();
  // Small slack: a whole number of frames reaches the time-out despite rounding of the step.
  constexpr double kSlack = 1e-9;
  // Gathered first because Detach erases from the list being walked.
  std::vector<WebRequest*> expired;
  // A time-out of 5 on a request sent at 10.0 expires at the first pump from 15.0 on; zero or less
  // never expires.
  for (WebRequest* request : _inFlight)
    if (request->_timeout > 0 && now - request->_sentAt >= request->_timeout - kSlack)
      expired.push_back(request);
  for (WebRequest* request : expired) {
    Detach(*request);
    Complete(*request, 0, "Request timeout");
  }
}

void WebRequestPump::WaitForActivity(int milliseconds) {
  if (_inFlight.empty() || !_multi)
    return;
  int events = 0;
  // Returns early when a socket becomes active, but moves no data itself; results appear only
  // after the next Pump.
  curl_multi_poll(static_cast<CURLM*>(_multi), nullptr, 0, milliseconds, &events);
}

}  // namespace engine
