#pragma once
// ClientSocket: the service's end of one client connection, found by its address pair among
// the process's open sockets, so that a fault can watch or drop it without answering.
//
// Rules:
// - Find returns an empty handle (found() false) when no open socket has that address pair;
//   the handle does not own the socket (the HTTP server closes it).
// - Close shuts the connection down in both directions: the client reads the end of the stream
//   before any answer; the server's own later writes to it fail quietly.
// - Accepted(localPort) lists the sockets accepted on that port (the server's idle keep-alive
//   connections among them), so that stopping can wake the threads waiting on them and stalled
//   connections can be let go.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class ClientSocket {
 public:
  ClientSocket() = default;
  static ClientSocket Find(int localPort, const std::string& remoteAddr, int remotePort);
  static std::vector<ClientSocket> Accepted(int localPort);

  bool found() const { return _fd >= 0; }
  // The client's port, and a number that tells this connection from any other open at once.
  int RemotePort() const;
  uint64_t Identity() const;
  // False once the client has closed or reset its end.
  bool PeerConnected() const;
  void Close() const;

 private:
  explicit ClientSocket(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace tools
