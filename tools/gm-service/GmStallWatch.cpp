#include "tools/gm-service/GmStallWatch.h"

#include <algorithm>
#include <vector>

#include "tools/fault/ClientSocket.h"

namespace tools {

void GmStallWatch::Start(int localPort) {
  Stop();
  std::lock_guard lock(_mutex);
  _stopping = false;
  _localPort = localPort;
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
  _shut.clear();
}

bool GmStallWatch::Began(const std::string& remoteAddr, int remotePort) {
  // Without a peer the connection was shut down before its worker asked who it was.
  if (remotePort <= 0)
    return false;
  std::lock_guard lock(_mutex);
  if (const auto shut = _shut.find(remotePort); shut != _shut.end()) {
    // A request read from what was buffered before the shutdown: its client saw the close.
    const ClientSocket socket = ClientSocket::Find(_localPort, remoteAddr, remotePort);
    if (!socket.found() || socket.Identity() == shut->second)
      return false;
    _shut.erase(shut);  // a new connection from the same port
  }
  ++_busy[remotePort];
  return true;
}

void GmStallWatch::Ended(int remotePort) {
  std::lock_guard lock(_mutex);
  if (--_busy[remotePort] <= 0)
    _busy.erase(remotePort);
  _handled[remotePort] = Clock::now();
}

GmStallWatch::Clock::time_point GmStallWatch::FirstSeen(uint64_t identity, Clock::time_point now) {
  return _seen.emplace(identity, now).first->second;
}

GmStallWatch::Clock::time_point GmStallWatch::LastActive(int remotePort,
                                                         Clock::time_point firstSeen) const {
  const auto handled = _handled.find(remotePort);
  return handled == _handled.end() ? firstSeen : std::max(firstSeen, handled->second);
}

void GmStallWatch::Sweep(int localPort) {
  const Clock::time_point listed = Clock::now();
  const std::vector<ClientSocket> sockets = ClientSocket::Accepted(localPort);
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(_mutex);
  std::map<uint64_t, Clock::time_point> seen;
  // Connections MakeRoom saw while the list was being made keep their time.
  for (const auto& [identity, first] : _seen)
    if (first >= listed)
      seen.emplace(identity, first);
  for (const ClientSocket& socket : sockets) {
    const uint64_t identity = socket.Identity();
    const int port = socket.RemotePort();
    const Clock::time_point first = FirstSeen(identity, now);
    seen.emplace(identity, first);
    if (_busy.count(port) == 0 && now - LastActive(port, first) > _limit)
      ShutDown(socket, identity);
  }
  _seen = std::move(seen);
  std::erase_if(_shut, [&](const auto& shut) { return _seen.count(shut.second) == 0; });
}

void GmStallWatch::ShutDown(const ClientSocket& socket, uint64_t identity) {
  _shut[socket.RemotePort()] = identity;
  socket.Close();
}

void GmStallWatch::MakeRoom(size_t limit) {
  std::vector<ClientSocket> open;
  for (const ClientSocket& socket : ClientSocket::Accepted(_localPort))
    if (socket.PeerConnected())  // those shut down already are on their way out
      open.push_back(socket);
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(_mutex);
  struct Idle {
    Clock::time_point since;
    uint64_t identity;
    ClientSocket socket;
  };
  std::vector<Idle> idle;
  for (const ClientSocket& socket : open) {
    const uint64_t identity = socket.Identity();
    const Clock::time_point first = FirstSeen(identity, now);
    const int port = socket.RemotePort();
    if (_busy.count(port) == 0)
      idle.push_back({LastActive(port, first), identity, socket});
  }
  if (open.size() <= limit)
    return;
  std::stable_sort(idle.begin(), idle.end(),
                   [](const Idle& a, const Idle& b) { return a.since < b.since; });
  const size_t excess = std::min(open.size() - limit, idle.size());
  for (size_t i = 0; i < excess; ++i)
    if (idle[i].socket.Identity() == idle[i].identity)  // still the same connection
      ShutDown(idle[i].socket, idle[i].identity);
}

}  // namespace tools
