#include "tools/gm-service/GmStallWatch.h"

#include <algorithm>
#include <vector>

#include "tools/gm-service/GmClientSocket.h"

namespace tools {

void GmStallWatch::Start(int localPort) {
  Stop();
  std::lock_guard lock(_mutex);
  _stopping = false;
  _thread = std::thread([this, localPort] {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
      lock.unlock();
      Sweep(localPort);
      lock.lock();
      _wake.wait_for(lock, SweepInterval, [this] { return _stopping; });
    }
  });
}

void GmStallWatch::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  if (_thread.joinable())
    _thread.join();
  std::lock_guard lock(_mutex);
  _busy.clear();
  _handled.clear();
  _seen.clear();
}

void GmStallWatch::Began(int remotePort) {
  std::lock_guard lock(_mutex);
  ++_busy[remotePort];
}

void GmStallWatch::Ended(int remotePort) {
  std::lock_guard lock(_mutex);
  if (--_busy[remotePort] <= 0)
    _busy.erase(remotePort);
  _handled[remotePort] = Clock::now();
}

void GmStallWatch::Sweep(int localPort) {
  const std::vector<GmClientSocket> sockets = GmClientSocket::Accepted(localPort);
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(_mutex);
  std::map<uint64_t, Clock::time_point> seen;
  for (const GmClientSocket& socket : sockets) {
    const uint64_t identity = socket.Identity();
    const int port = socket.RemotePort();
    const auto known = _seen.find(identity);
    const Clock::time_point first = known == _seen.end() ? now : known->second;
    seen.emplace(identity, first);
    if (_busy.count(port) != 0)
      continue;
    const auto handled = _handled.find(port);
    const Clock::time_point last =
        handled == _handled.end() ? first : std::max(first, handled->second);
    if (now - last > _limit)
      socket.Close();
  }
  _seen = std::move(seen);
}

}  // namespace tools
