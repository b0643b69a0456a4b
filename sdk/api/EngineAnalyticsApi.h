#pragma once
// EngineAnalyticsApi: the engine's own analytics service: custom events with a parameter map.
#include <string>

#include "sdk/api/EventParams.h"

namespace sdk {

class EngineAnalyticsApi {
 public:
  virtual ~EngineAnalyticsApi() = default;
  virtual std::string DisplayName() const = 0;  // used in debug lines only
  virtual bool CustomData(const std::string& eventName, const EventParams& parameters) = 0;
};

}  // namespace sdk
