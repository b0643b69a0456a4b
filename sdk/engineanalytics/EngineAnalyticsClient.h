#pragma once
// EngineAnalyticsClient: custom events with a parameter map for the engine's analytics service,
// queued on the "engineanalytics" channel (EngineAnalyticsChannel sends them).
//
// Rules:
// - Main thread. userID is made once per install and kept ("sdkEaUserId"); sessionID is new
//   for each client (one per launch). eventTimestamp is the UTC time of the call.
// - Parameters keep their order; an absent value is left out (the service's schemas have no
//   null), flags are JSON booleans, numbers JSON numbers. A name that is empty or longer than
//   100 characters, or a real number that is not finite, is refused with a warning naming the
//   event.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/api/EngineAnalyticsApi.h"
#include "sdk/core/EventQueue.h"

namespace sdk {

class EngineAnalyticsClient : public EngineAnalyticsApi {
 public:
  static constexpr const char* ChannelName = "engineanalytics";
  static constexpr const char* UserIdKey = "sdkEaUserId";
  static constexpr size_t MaxNameLength = 100;
  using UtcClock = std::function<int64_t()>;

  explicit EngineAnalyticsClient(EventQueue& queue, UtcClock now = {});

  std::string DisplayName() const override { return "Engine Analytics"; }
  bool CustomData(const std::string& eventName, const EventParams& parameters) override;

  const std::string& UserId() const { return _userId; }
  const std::string& SessionId() const { return _sessionId; }

 private:
  static constexpr size_t EventSlack = 96;  // the field names and the timestamp

  EventQueue& _queue;
  UtcClock _now;
  std::string _userId;
  std::string _sessionId;
  std::string _identityText;  // ,"userID":...,"sessionID":... as the event holds them
};

}  // namespace sdk
