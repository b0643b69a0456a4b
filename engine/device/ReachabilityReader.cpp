#include "engine/device/ReachabilityReader.h"

#include <utility>

namespace engine {

ReachabilityReader::ReachabilityReader(NetworkReachability initial)
    : _latest(initial), _thread([this] { Loop(); }) {}

ReachabilityReader::~ReachabilityReader() {
  {
    const std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
}

void ReachabilityReader::Request() {
  {
    const std::lock_guard<std::mutex> lock(_mutex);
    _request = DeviceFacts::Current();
  }
  _wake.notify_one();
}

void ReachabilityReader::Loop() {
  std::unique_lock<std::mutex> lock(_mutex);
  while (true) {
    _wake.wait(lock, [this] { return _stopping || _request.has_value(); });
    if (_stopping)
      return;
    const DeviceFacts facts = std::move(*_request);
    _request.reset();
    lock.unlock();
    _latest.store(ReadReachability(facts), std::memory_order_release);
    _reads.fetch_add(1, std::memory_order_acq_rel);
    lock.lock();
  }
}

}  // namespace engine
