#pragma once
// RemoteSwitchMaker: makes the remote switches tracking reads. Tracking sits below the service
// client, whose remote variables follow its settings: the service hands a maker in, so tracking
// needs no service header and the service may listen to tracking's events.
#include <functional>

namespace framework {

class RemoteSwitchMaker {
 public:
  virtual ~RemoteSwitchMaker() = default;

  // A reader of the remote value under `key`: `defaultValue` until the settings say otherwise.
  // The reader owns what it reads.
  virtual std::function<int()> Int(const char* key, int defaultValue) const = 0;
  virtual std::function<bool()> Bool(const char* key, bool defaultValue) const = 0;
};

}  // namespace framework
