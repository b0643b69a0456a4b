#include "engine/device/ReachabilityReader.h"

namespace engine {

ReachabilityReader::ReachabilityReader(NetworkReachability initial,
                                       std::chrono::milliseconds interval)
    : _facts(DeviceFacts::Current()),
      _interval(interval),
      _latest(initial),
      _thread([this] { Loop(); }) {}

ReachabilityReader::~ReachabilityReader() {
  {
    const std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
}

void ReachabilityReader::Loop() {
  std::unique_lock<std::mutex> lock(_mutex);
  while (!_stopping) {
    lock.unlock();
    _latest.store(ReadReachability(_facts), std::memory_order_release);
    _reads.fetch_add(1, std::memory_order_acq_rel);
    lock.lock();
    _wake.wait_for(lock, _interval, [this] { return _stopping; });
  }
}

}  // namespace engine
