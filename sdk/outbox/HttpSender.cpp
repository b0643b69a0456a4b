#include "sdk/outbox/HttpSender.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/log/Debug.h"
#include "engine/net/UrlPolicy.h"

namespace sdk {
namespace {

void SenderInitCurlOnce() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK)
    engine::Debug::LogError("Outbox: libcurl could not be initialized");
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
      return false;
  return true;
}

}  // namespace

struct HttpSender::Transfer {
  CallId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpCall call;
  HttpAnswer answer;
  bool tooLarge = false;
  std::array<char, CURL_ERROR_SIZE> error{};

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    if (self.answer.body.size() + size * count > MaxAnswerBytes) {
      self.tooLarge = true;
      return 0;
    }
    self.answer.body.append(data, size * count);
    return size * count;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A new status line (after a 100 Continue, say) starts a new header block.
    if (StartsWithNoCase(line, "http/"))
      self.answer.retryAfterSeconds.reset();
    else if (auto seconds = ParseRetryAfter(line))
      self.answer.retryAfterSeconds = seconds;
    return size * count;
  }
};

std::optional<double> HttpSender::ParseRetryAfter(std::string_view line) {
  constexpr std::string_view Name = "retry-after:";
  if (!StartsWithNoCase(line, Name))
    return std::nullopt;
  const std::string_view value = Trim(line.substr(Name.size()));
  if (value.empty() || value.size() > 9)
    return std::nullopt;
  int64_t seconds = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (ec != std::errc() || end != value.data() + value.size() || seconds < 0)
    return std::nullopt;
  return double(seconds);
}

HttpSender::HttpSender() {
  SenderInitCurlOnce();
  _multi = curl_multi_init();
  if (!_multi)
    engine::Debug::LogError("Outbox: libcurl multi handle could not be made");
}

HttpSender::~HttpSender() {
  Abort();
  if (_multi)
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpSender::CallId HttpSender::Start(HttpCall call) {
  const CallId id = _nextId++;
  auto refuse = [&](const char* error) {
    Done done{id, {}};
    done.answer.error = error;
    _refused.push_back(std::move(done));
    return id;
  };
  if (!engine::UrlPolicy::IsAllowedUrl(call.url))
    return refuse("Insecure URL refused");
  CURL* easy = _multi ? curl_easy_init() : nullptr;
  if (!easy)
    return refuse("Could not start the request");

  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->easy = easy;
  transfer->call = std::move(call);
  const HttpCall& c = transfer->call;
  curl_easy_setopt(easy, CURLOPT_URL, c.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback calls never go through a proxy (the keys would leave the machine in clear).
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxAnswerBytes));
  const long timeout = std::max(1, c.timeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeout);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, std::min(timeout, 10L));
  if (c.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, c.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(c.body.size()));
  }
  // Without this a body over 1 KiB waits a second for a 100 Continue most servers never send.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  for (const auto& [name, value] : c.headers)
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  transfer->headers = headers;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return refuse("Could not start the request");
  }
  _transfers.push_back(std::move(transfer));
  return id;
}

std::vector<HttpSender::Done> HttpSender::Wait(int milliseconds) {
  std::vector<Done> done = std::move(_refused);
  _refused.clear();
  if (!_multi)
    return done;
  auto* multi = static_cast<CURLM*>(_multi);
  int running = 0;
  curl_multi_perform(multi, &running);
  // A transfer this perform finished has nothing left to poll for: waiting would sleep the whole
  // time with its answer in hand (a second per call on loopback, at the idle wake).
  const bool finished = size_t(running) < _transfers.size();
  if (done.empty() && !finished && milliseconds > 0) {
    int events = 0;
    curl_multi_poll(multi, nullptr, 0, milliseconds, &events);
    curl_multi_perform(multi, &running);
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE)
      continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (!transfer)
      continue;
    const CURLcode result = message->data.result;
    Done finished{transfer->id, std::move(transfer->answer)};
    if (result == CURLE_OK) {
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &finished.answer.status);
    } else {
      finished.answer = {};
      finished.answer.error =
          (result == CURLE_FILESIZE_EXCEEDED || transfer->tooLarge)
              ? "Answer too large"
              : (transfer->error[0] ? transfer->error.data() : curl_easy_strerror(result));
    }
    Remove(*transfer);
    done.push_back(std::move(finished));
  }
  return done;
}

void HttpSender::Wakeup() {
  if (_multi)
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void HttpSender::Abort() {
  while (!_transfers.empty())
    Remove(*_transfers.back());
  _refused.clear();
}

void HttpSender::Remove(Transfer& transfer) {
  curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  curl_slist_free_all(transfer.headers);
  std::erase_if(_transfers, [&](const auto& t) { return t.get() == &transfer; });
}

}  // namespace sdk
