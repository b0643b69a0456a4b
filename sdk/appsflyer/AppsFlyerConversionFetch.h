#pragma once
// AppsFlyerConversionFetch: the install's conversion data, fetched on the main thread from the
// install-data endpoint with WebRequest::Get and handed to the receiver.
//
// Rules:
// - Start() begins one fetch per launch; Update() (once per frame) drives it. It needs a running
//   engine: the request goes through that engine's WebRequests pump.
// - 200 with a JSON object: "is_first_launch" is added (true until a first successful fetch has
//   been handed to a receiver, false on every later launch), the receiver's
//   onConversionDataSuccess runs, and only then "sdkAfFirstFetchDone" is stored: data missed
//   on the first launch stays pending and counts as the first launch when it finally arrives.
// - Transport errors, 408, 429, 5xx and a 200 that is not a JSON object retry after 2 s,
//   doubling to 300 s, on the engine's real-time clock. 404 runs onConversionDataFail with the
//   service's error_reason; other answers with their status. Neither retries this launch.
// - Without an install-data URL, app id or developer key nothing is fetched: the receiver hears
//   onConversionDataFail("not configured").
// - An answer that finds no receiver is kept until one is attached. The developer key is never
//   logged (the URL is not).
#include <memory>
#include <optional>
#include <string>

#include "sdk/api/AppsFlyerApi.h"
#include "sdk/core/SdkSettings.h"

namespace engine {
class WebRequest;
}

namespace sdk {

class AppsFlyerConversionFetch {
 public:
  static constexpr const char* FirstFetchDoneKey = "sdkAfFirstFetchDone";
  static constexpr double FirstRetrySeconds = 2;
  static constexpr double MaxRetrySeconds = 300;
  static constexpr int TimeoutSeconds = 10;

  AppsFlyerConversionFetch();
  ~AppsFlyerConversionFetch();

  void Start(const SdkSettings::AppsFlyer& settings, const std::string& appsFlyerId);
  void Update(AppsFlyerConversionReceiver* receiver);
  bool IsFinished() const { return _state == State::Finished; }
  int Attempts() const { return _attempts; }

 private:
  enum class State { Idle, Waiting, InFlight, Finished };
  struct Result {
    bool success = false;
    std::string text;  // the data or the error
  };
  void Send();
  void Judge();
  void RetryLater(const std::string& why);

  State _state = State::Idle;
  std::string _url;
  std::unique_ptr<engine::WebRequest> _request;
  double _nextAttemptAt = 0;
  double _backoff = FirstRetrySeconds;
  int _attempts = 0;
  std::optional<Result> _result;  // waiting for a receiver
};

}  // namespace sdk
