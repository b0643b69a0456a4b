#include "tools/fault/ClientSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tools {
namespace {

struct Endpoint {
  std::string address;
  int port = -1;
};

bool Describe(const sockaddr_storage& address, Endpoint& out) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    out = {text, ntohs(v4.sin_port)};
    return true;
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    out = {text, ntohs(v6.sin6_port)};
    return true;
  }
  return false;
}

// The local and remote ends of a connected TCP socket; false for anything else.
bool Ends(int fd, Endpoint& local, Endpoint& remote) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
    return false;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      !Describe(address, local))
    return false;
  length = sizeof address;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         Describe(address, remote);
}

void ForEachOpenFd(const std::function<bool(int)>& visit) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    char* end = nullptr;
    const std::string name = entry.path().filename().string();
    const long fd = std::strtol(name.c_str(), &end, 10);
    if (end != name.c_str() && *end == '\0' && !visit(int(fd)))
      return;
  }
}

}  // namespace

ClientSocket ClientSocket::Find(int localPort, const std::string& remoteAddr, int remotePort) {
  int found = -1;
  ForEachOpenFd([&](int fd) {
    Endpoint local, remote;
    if (Ends(fd, local, remote) && local.port == localPort && remote.port == remotePort &&
        remote.address == remoteAddr)
      found = fd;
    return found < 0;
  });
  return ClientSocket(found);
}

std::vector<ClientSocket> ClientSocket::Accepted(int localPort) {
  std::vector<ClientSocket> sockets;
  ForEachOpenFd([&](int fd) {
    Endpoint local, remote;
    if (Ends(fd, local, remote) && local.port == localPort)
      sockets.push_back(ClientSocket(fd));
    return true;
  });
  return sockets;
}

int ClientSocket::RemotePort() const {
  Endpoint local, remote;
  return Ends(_fd, local, remote) ? remote.port : -1;
}

uint64_t ClientSocket::Identity() const {
  struct stat info {};
  return fstat(_fd, &info) == 0 ? uint64_t(info.st_ino) : 0;
}

bool ClientSocket::PeerConnected() const {
  if (_fd < 0)
    return false;
  pollfd poller{_fd, POLLIN | POLLRDHUP, 0};
  if (poll(&poller, 1, 0) < 0)
    return false;
  if ((poller.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0)
    return false;
  if ((poller.revents & POLLIN) == 0)
    return true;
  char byte = 0;
  return recv(_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

void ClientSocket::Close() const {
  if (_fd >= 0)
    shutdown(_fd, SHUT_RDWR);
}

}  // namespace tools
