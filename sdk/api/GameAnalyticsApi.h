#pragma once
// GameAnalyticsApi: the calls the game makes on the GameAnalytics client. The real client sends
// them over the REST API through the outbox; tests may record them.
#include <optional>
#include <string>

namespace sdk {

class GameAnalyticsApi {
 public:
  virtual ~GameAnalyticsApi() = default;
  virtual void SetCustomId(const std::string& userId) = 0;  // before Initialize
  virtual void Initialize() = 0;                            // starts the session (the `user` event)
  virtual bool IsInitialized() const = 0;
  // Queues a design event; an id the protocol would refuse is refused here with a warning that
  // names it, and false is returned.
  virtual bool NewDesignEvent(const std::string& eventId,
                              std::optional<double> value = std::nullopt) = 0;
};

}  // namespace sdk
