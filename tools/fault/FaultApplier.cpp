#include "tools/fault/FaultApplier.h"

namespace tools {
namespace {

constexpr auto FaultPeerCheckInterval = std::chrono::milliseconds(10);

void ReplyJson(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

}  // namespace

ClientSocket FaultApplier::SocketOf(const httplib::Request& request) {
  return ClientSocket::Find(request.local_port, request.remote_addr, request.remote_port);
}

bool FaultApplier::Apply(const Fault& fault, const httplib::Request& request,
                         httplib::Response& response) {
  if (fault.mode == "refuse") {
    DropWithoutAnswer(SocketOf(request), response);
  } else if (fault.mode == "delay") {
    const ClientSocket client = SocketOf(request);
    if (Hold(client, Clock::now() + std::chrono::milliseconds(fault.delayMs)))
      return true;
    DropWithoutAnswer(client, response);
  } else if (fault.mode == "timeout") {
    const ClientSocket client = SocketOf(request);
    Hold(client, std::nullopt);
    DropWithoutAnswer(client, response);
  } else if (fault.mode == "error500") {
    response.status = 500;
    response.set_content("Internal Server Error", "text/plain");
  } else if (fault.mode == "garbage") {
    response.status = 200;
    response.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
  } else if (fault.mode == "status") {
    if (fault.retryAfter >= 0)
      response.set_header("Retry-After", std::to_string(fault.retryAfter));
    ReplyJson(response, fault.status,
              {{"error", "injected status " + std::to_string(fault.status)}});
  } else {
    return true;
  }
  return false;
}

void FaultApplier::Open() {
  std::lock_guard lock(_mutex);
  _releasing = false;
}

void FaultApplier::Release() {
  {
    std::lock_guard lock(_mutex);
    _releasing = true;
  }
  _wake.notify_all();
}

bool FaultApplier::Hold(const ClientSocket& socket, std::optional<Clock::time_point> until) {
  std::unique_lock lock(_mutex);
  while (!_releasing) {
    const auto now = Clock::now();
    if (until && now >= *until)
      return !socket.found() || socket.PeerConnected();
    if (socket.found() && !socket.PeerConnected())
      return false;
    auto wake = now + FaultPeerCheckInterval;
    if (until && *until < wake)
      wake = *until;
    _wake.wait_until(lock, wake);
  }
  return false;
}

void FaultApplier::DropWithoutAnswer(const ClientSocket& socket, httplib::Response& response) {
  if (socket.found()) {
    socket.Close();
    return;
  }
  // Without the socket, break the answer off after its headers: still a transport error.
  response.set_content_provider(1, "application/json",
                                [](size_t, size_t, httplib::DataSink&) { return false; });
}

bool IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

void ServeFaultAdmin(httplib::Server& http, FaultInjector& faults, FaultRules rules) {
  http.Post("/admin/fault", [&faults, rules = std::move(rules)](const httplib::Request& request,
                                                                httplib::Response& response) {
    if (!IsLoopback(request.remote_addr))
      return ReplyJson(response, 403, {{"error", "the admin endpoints answer loopback only"}});
    const nlohmann::json json = nlohmann::json::parse(request.body, nullptr, false);
    Fault fault;
    std::string error = "fault must be a JSON object";
    if (json.is_discarded() || !Fault::FromJson(json, rules, fault, error))
      return ReplyJson(response, 400, {{"error", error}});
    faults.Set(std::move(fault));
    ReplyJson(response, 200, {{"ok", true}});
  });
}

}  // namespace tools
