#pragma once
// GameAnalyticsClient: the game's GameAnalytics calls, turned into collector events and queued on
// the "gameanalytics" channel (GameAnalyticsChannel sends them).
//
// Rules:
// - Main thread. Each event is queued whole (the default annotations, its category and fields;
//   client_ts is the local time, corrected by the channel when sent).
// - user_id: the id given to SetCustomId before Initialize, else one generated once per install
//   and kept in the preferences ("sdkGaUserId").
// - Initialize() starts a session: a new session_id (lowercase UUID v4), session_num one more
//   than the last launch's (kept in "sdkGaSessionNum"), and a `user` event. EndSession() queues
//   `session_end` with the session's length in whole seconds. Both are Critical.
// - Design events are Normal. An id the collector's rule refuses is refused here with a warning
//   naming it; so is a design event outside a session (it would have no session to belong to).
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/api/GameAnalyticsApi.h"
#include "sdk/core/EventQueue.h"
#include "sdk/gameanalytics/GameAnalyticsDevice.h"

namespace sdk {

class GameAnalyticsClient : public GameAnalyticsApi {
 public:
  static constexpr const char* ChannelName = "gameanalytics";
  static constexpr const char* SessionNumKey = "sdkGaSessionNum";
  static constexpr const char* UserIdKey = "sdkGaUserId";
  static constexpr const char* SdkVersion = "rest api v2";
  using UtcClock = std::function<int64_t()>;  // UTC milliseconds since the epoch

  // `now` defaults to the engine's UTC clock.
  GameAnalyticsClient(EventQueue& queue, GameAnalyticsDevice device, UtcClock now = {});

  void SetCustomId(const std::string& userId) override;
  void Initialize() override;
  bool IsInitialized() const override { return _inSession; }
  bool NewDesignEvent(const std::string& eventId,
                      std::optional<double> value = std::nullopt) override;
  void EndSession();

  const std::string& UserId() const { return _userId; }
  const std::string& SessionId() const { return _sessionId; }
  int SessionNum() const { return _sessionNum; }

 private:
  // Room for client_ts and an event's own fields, so that most events fit the first allocation.
  static constexpr size_t AnnotationSlack = 160;

  void BuildAnnotationText();
  std::string Annotations(int64_t nowMs) const;  // the event's text up to its category
  bool Queue(std::string event, EventPriority priority);

  EventQueue& _queue;
  GameAnalyticsDevice _device;
  UtcClock _now;
  std::string _customId;
  std::string _userId;
  std::string _sessionId;
  std::string _annotationHead;  // up to client_ts's value
  std::string _annotationTail;  // after it, up to the category
  int _sessionNum = 0;
  int64_t _sessionStartMs = 0;
  bool _inSession = false;
};

}  // namespace sdk
