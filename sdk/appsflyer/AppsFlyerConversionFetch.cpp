#include "sdk/appsflyer/AppsFlyerConversionFetch.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/core/UrlText.h"

namespace sdk {

using engine::Debug;

AppsFlyerConversionFetch::AppsFlyerConversionFetch() = default;
AppsFlyerConversionFetch::~AppsFlyerConversionFetch() = default;

void AppsFlyerConversionFetch::Start(const SdkSettings::AppsFlyer& settings,
                                     const std::string& appsFlyerId) {
  if (_state != State::Idle)
    return;
  if (settings.installDataUrl.empty() || settings.appId.empty() || settings.devKey.empty()) {
    Debug::LogWarning(
        "AppsFlyer: conversion data is not fetched: the install-data URL, app id or developer "
        "key is not configured");
    _result = Result{false, "not configured"};
    _state = State::Finished;
    return;
  }
  _url = settings.installDataUrl + "/install_data/v4.0/" + UrlText::Encode(settings.appId) +
         "?devkey=" + UrlText::Encode(settings.devKey) +
         "&device_id=" + UrlText::Encode(appsFlyerId);
  Send();
}

void AppsFlyerConversionFetch::Send() {
  _request = engine::WebRequest::Get(_url);
  _request->SetTimeout(TimeoutSeconds);
  ++_attempts;
  _state = State::InFlight;
  _request->SendWebRequest();
}

void AppsFlyerConversionFetch::Update(AppsFlyerConversionReceiver* receiver) {
  if (_state == State::InFlight && _request->isDone())
    Judge();
  if (_state == State::Waiting && engine::Time::realtimeSinceStartupAsDouble() >= _nextAttemptAt)
    Send();
  if (!_result || !receiver)
    return;
  const Result result = std::move(*_result);
  _result.reset();
  if (!result.success) {
    receiver->onConversionDataFail(result.text);
    return;
  }
  receiver->onConversionDataSuccess(result.text);
  // Only now: a launch that fetched but never handed the data on is not the first one done.
  engine::PlayerPrefs::SetBool(FirstFetchDoneKey, true);
}

void AppsFlyerConversionFetch::Judge() {
  const long code = _request->responseCode();
  const std::string text = _request->text();
  const std::string error = _request->error();
  _request.reset();
  if (code == 0 || code == 408 || code == 429 || code >= 500)
    return RetryLater(code == 0 ? error : fmt::format("HTTP {}", code));
  if (code == 200) {
    auto data = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!data.is_object())
      return RetryLater("200 without a JSON object");
    data["is_first_launch"] = !engine::PlayerPrefs::GetBool(FirstFetchDoneKey);
    _result = Result{true, data.dump()};
  } else if (code == 404) {
    const auto body = nlohmann::json::parse(text, nullptr, false);
    std::string reason = "HTTP 404";
    if (body.is_object() && body.contains("error_reason") && body["error_reason"].is_string())
      reason = body["error_reason"].get<std::string>();
    _result = Result{false, reason};
  } else {
    _result = Result{false, fmt::format("HTTP {}: {}", code, text.substr(0, 120))};
  }
  _state = State::Finished;
}

void AppsFlyerConversionFetch::RetryLater(const std::string& why) {
  Debug::Log(
      fmt::format("AppsFlyer: conversion data fetch failed ({}); retrying in {} s", why, _backoff));
  _nextAttemptAt = engine::Time::realtimeSinceStartupAsDouble() + _backoff;
  _backoff = std::min(_backoff * 2, MaxRetrySeconds);
  _state = State::Waiting;
}

}  // namespace sdk
