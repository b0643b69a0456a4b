#include "tools/vendor-service/VendorService.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <iostream>
#include <thread>

#include "tools/fault/ClientSocket.h"
#include "tools/fault/FaultApplier.h"
#include "tools/fault/FaultInjector.h"
#include "tools/vendor-service/VendorEndpoints.h"
#include "tools/vendor-service/VendorHandlers.h"

namespace tools {
namespace {

using VendorClock = std::chrono::steady_clock;

constexpr auto VendorStartTimeout = std::chrono::seconds(5);
constexpr auto VendorReadTimeout = std::chrono::seconds(3);
constexpr auto VendorWriteTimeout = std::chrono::seconds(3);
constexpr time_t VendorKeepAliveSeconds = 2;
// The library inflates gzip bodies before a handler sees them; the header moves here first.
constexpr const char* ReceivedEncodingHeader = "X-Stand-In-Received-Content-Encoding";

struct VendorRoute {
  std::string_view endpoint;
  const char* pattern;
  VendorAnswer (VendorHandlers::*handle)(const VendorRequest&);
};

const VendorRoute PostRoutes[] = {
    {VendorEndpoints::GameAnalyticsInit, R"(/v2/([^/]+)/init)", &VendorHandlers::GameAnalyticsInit},
    {VendorEndpoints::GameAnalyticsEvents, R"(/v2/([^/]+)/events)",
     &VendorHandlers::GameAnalyticsEvents},
    {VendorEndpoints::EngineAnalyticsCollect,
     R"(/api/analytics/collect/v1/projects/([^/]+)/environments/([^/]+))",
     &VendorHandlers::EngineAnalyticsCollect},
    {VendorEndpoints::AppsFlyerInAppEvent, R"(/inappevent/([^/]+))",
     &VendorHandlers::AppsFlyerInAppEvent},
    {VendorEndpoints::FacebookActivities, R"(/([^/_][^/]*)/activities)",
     &VendorHandlers::FacebookActivities},
};

const VendorRoute InstallDataRoute = {VendorEndpoints::AppsFlyerInstallData,
                                      R"(/install_data/v4\.0/([^/]+))",
                                      &VendorHandlers::AppsFlyerInstallData};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

VendorRequest CallOf(const httplib::Request& request, std::string body) {
  VendorRequest call;
  for (size_t i = 1; i < request.matches.size(); ++i)
    call.ids.push_back(request.matches[i].str());
  for (const auto& [name, value] : request.headers)
    call.headers.emplace(Lower(name), value);
  call.headers.erase("content-encoding");
  if (request.has_header(ReceivedEncodingHeader))
    call.headers["content-encoding"] = request.get_header_value(ReceivedEncodingHeader);
  call.headers.erase(Lower(ReceivedEncodingHeader));
  for (const auto& [name, value] : request.params)
    call.query.emplace(name, value);
  call.body = std::move(body);
  return call;
}

void Answer(httplib::Response& response, const VendorAnswer& answer) {
  response.status = answer.status;
  response.set_content(answer.body, answer.contentType);
}

void ReplyVendorJson(httplib::Response& response, int status, const nlohmann::json& body) {
  Answer(response, VendorAnswer::Json(status, body));
}

// The body as sent, up to CloseBytes; false when it is longer (the rest is left unread).
bool ReadCapped(const httplib::ContentReader& reader, std::string& body) {
  bool within = true;
  reader([&](const char* data, size_t length) {
    if (body.size() + length > VendorService::CloseBytes) {
      within = false;
      return false;
    }
    body.append(data, length);
    return true;
  });
  return within;
}

// Keeps a request's body as sent; refuses one too long to be read at all.
httplib::Server::HandlerResponse PreRoute(const httplib::Request& constRequest,
                                          httplib::Response& response) {
  // The library hands this hook the request it is about to route, before reading its body;
  // the request object itself is not const.
  auto& request = const_cast<httplib::Request&>(constRequest);
  if (request.has_header("Content-Encoding")) {
    const std::string encoding = request.get_header_value("Content-Encoding");
    request.headers.erase("Content-Encoding");
    request.headers.emplace(ReceivedEncodingHeader, encoding);
  }
  if (request.has_header("Content-Length") &&
      request.get_header_value<uint64_t>("Content-Length") > VendorService::CloseBytes) {
    FaultApplier::DropWithoutAnswer(FaultApplier::SocketOf(request), response);
    return httplib::Server::HandlerResponse::Handled;
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

void VendorBindAlone(socket_t socket) {
  int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void VendorReplyToException(const httplib::Request& request, httplib::Response& response,
                            std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    std::cerr << "vendor-service: " << request.path << " failed: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "vendor-service: " << request.path << " failed\n";
  }
  ReplyVendorJson(response, 500, {{"error", "internal error"}});
}

}  // namespace

const FaultRules& VendorFaultRules() {
  static const FaultRules rules = [] {
    FaultRules made{{"none", "refuse", "delay", "error500", "timeout", "garbage", "status"}, {}};
    for (std::string_view endpoint : VendorEndpoints::All)
      made.endpoints.emplace_back(endpoint);
    return made;
  }();
  return rules;
}

struct VendorService::Impl {
  VendorServiceConfig config;
  std::string databasePath;
  FaultInjector faults;
  FaultApplier applier;
  std::unique_ptr<VendorStore> store;
  std::unique_ptr<VendorHandlers> handlers;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::atomic<bool> listening{false};
  int port = 0;
  std::string host;

  void Route(httplib::Server& http);
  void RouteControl(httplib::Server& http);
  void Serve(const VendorRoute& route, const httplib::Request& request, std::string body,
             httplib::Response& response);
  bool Listen();
};

void VendorService::Impl::Serve(const VendorRoute& route, const httplib::Request& request,
                                std::string body, httplib::Response& response) {
  store->CountRequest(std::string(route.endpoint));
  if (const auto fault = faults.Decide(std::string(route.endpoint));
      fault && !applier.Apply(*fault, request, response))
    return;
  Answer(response, (handlers.get()->*route.handle)(CallOf(request, std::move(body))));
}

void VendorService::Impl::Route(httplib::Server& http) {
  for (const VendorRoute& route : PostRoutes)
    http.Post(route.pattern,
              [this, &route](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
                std::string body;
                if (!ReadCapped(reader, body))
                  return FaultApplier::DropWithoutAnswer(FaultApplier::SocketOf(request), response);
                Serve(route, request, std::move(body), response);
              });
  http.Get(InstallDataRoute.pattern,
           [this](const httplib::Request& request, httplib::Response& response) {
             Serve(InstallDataRoute, request, {}, response);
           });
  RouteControl(http);
  ServeFaultAdmin(http, faults, VendorFaultRules());
}

void VendorService::Impl::RouteControl(httplib::Server& http) {
  http.Get("/_held", [this](const httplib::Request& request, httplib::Response& response) {
    if (!IsLoopback(request.remote_addr))
      return ReplyVendorJson(response, 403,
                             {{"error", "the control endpoints answer loopback only"}});
    ReplyVendorJson(response, 200, store->Held());
  });
  http.Post("/_control/install",
            [this](const httplib::Request& request, httplib::Response& response) {
              if (!IsLoopback(request.remote_addr))
                return ReplyVendorJson(response, 403,
                                       {{"error", "the control endpoints answer loopback only"}});
              Answer(response, handlers->ControlInstall(CallOf(request, request.body)));
            });
}

bool VendorService::Impl::Listen() {
  applier.Open();
  listening = true;
  thread = std::thread([this] {
    server->listen_after_bind();
    listening = false;
  });
  const auto deadline = VendorClock::now() + VendorStartTimeout;
  while (!server->is_running() && listening && VendorClock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server->is_running();
}

VendorService::VendorService(VendorServiceConfig config, std::string databasePath)
    : _impl(std::make_unique<Impl>()) {
  _impl->config = std::move(config);
  _impl->databasePath = std::move(databasePath);
}

VendorService::~VendorService() {
  Stop();
}

bool VendorService::Start(int port, const std::string& host) {
  Impl& impl = *_impl;
  if (impl.server)
    return false;
  std::string error;
  impl.store = VendorStore::Open(impl.databasePath, error);
  if (!impl.store) {
    std::cerr << "vendor-service: " << error << "\n";
    return false;
  }
  impl.handlers = std::make_unique<VendorHandlers>(impl.config, *impl.store);
  impl.server = std::make_unique<httplib::Server>();
  httplib::Server& server = *impl.server;
  server.set_read_timeout(VendorReadTimeout);
  server.set_write_timeout(VendorWriteTimeout);
  server.set_keep_alive_timeout(VendorKeepAliveSeconds);
  server.set_socket_options(VendorBindAlone);
  // Headers and body go out in separate writes: with Nagle's algorithm on, an answer could wait
  // for the client's delayed ACK, which held one-event-per-call AppsFlyer to ~35 calls a second.
  server.set_tcp_nodelay(true);
  server.set_exception_handler(VendorReplyToException);
  server.set_pre_routing_handler(PreRoute);
  impl.Route(server);
  errno = 0;
  const int bound = port == 0                         ? server.bind_to_any_port(host)
                    : server.bind_to_port(host, port) ? port
                                                      : -1;
  if (bound <= 0) {
    const bool taken = errno == EADDRINUSE;
    std::cerr << "vendor-service: cannot listen on " << host << ":" << port
              << (taken ? ": address in use" : "") << "\n";
    Stop();
    return false;
  }
  impl.port = bound;
  impl.host = host;
  if (!impl.Listen()) {
    Stop();
    return false;
  }
  return true;
}

void VendorService::Stop() {
  Impl& impl = *_impl;
  if (impl.server) {
    impl.applier.Release();
    impl.server->stop();
    // Idle keep-alive connections would hold their threads until the keep-alive time-out.
    if (impl.port > 0)
      for (const ClientSocket& socket : ClientSocket::Accepted(impl.port))
        socket.Close();
    if (impl.thread.joinable())
      impl.thread.join();
    impl.server.reset();
  }
  impl.listening = false;
  impl.handlers.reset();
  impl.store.reset();
}

bool VendorService::running() const {
  return _impl->server != nullptr && _impl->listening;
}

int VendorService::port() const {
  return _impl->port;
}

std::string VendorService::BaseUrl() const {
  std::string host = _impl->host;
  if (host == "0.0.0.0" || host.empty())
    host = "127.0.0.1";
  else if (host == "::")
    host = "::1";
  if (host.find(':') != std::string::npos)
    host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(_impl->port);
}

void VendorService::SetFault(Fault fault) {
  _impl->faults.Set(std::move(fault));
}

void VendorService::ClearFault() {
  _impl->faults.Clear();
}

nlohmann::json VendorService::Held() const {
  if (_impl->store)
    return _impl->store->Held();
  std::string error;
  const auto store = VendorStore::Open(_impl->databasePath, error);
  if (!store) {
    std::cerr << "vendor-service: " << error << "\n";
    return nlohmann::json::object();
  }
  return store->Held();
}

}  // namespace tools
