#include "tools/gm-service/GmService.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "tools/fault/ClientSocket.h"
#include "tools/fault/FaultApplier.h"
#include "tools/fault/FaultInjector.h"
#include "tools/gm-service/GmDatabase.h"
#include "tools/gm-service/GmEndpoints.h"
#include "tools/gm-service/GmForm.h"
#include "tools/gm-service/GmHandlers.h"
#include "tools/gm-service/GmStallWatch.h"

namespace tools {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t WorkerThreads = 16;
// No more open connections than workers: each one admitted gets a thread at once.
constexpr size_t MaxConnections = WorkerThreads;
constexpr size_t MaxBodyBytes = 8 * 1024 * 1024;
constexpr auto StartTimeout = std::chrono::seconds(5);
// A client that sends nothing for this long, or takes this long to finish a request, is let go.
constexpr auto ReadTimeout = std::chrono::seconds(3);
constexpr auto WriteTimeout = std::chrono::seconds(3);
constexpr auto KeepAliveTimeout = std::chrono::seconds(2);
constexpr size_t KeepAliveRequests = 100;
// Connections the kernel completes before they are accepted; beyond them a burst of clients
// waits out SYN retries (1 s each).
constexpr int ListenBacklog = 128;

// The body as sent, read here rather than by the library (see GmForm.h).
std::string BodyOf(const httplib::ContentReader& reader) {
  std::string body;
  reader([&](const char* data, size_t length) {
    body.append(data, length);
    return true;
  });
  return body;
}

// SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which lets a second service
// bind the same port and take half of the requests.
void BindAlone(socket_t socket) {
  int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Stored bytes that are not UTF-8 (kept by an older service) are shown replaced, never thrown on.
void Reply(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json");
}

// The library's own handler would put the exception's text in a header.
void ReplyToException(const httplib::Request& request, httplib::Response& response,
                      std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    std::cerr << "gm-service: " << request.path << " failed: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "gm-service: " << request.path << " failed\n";
  }
  Reply(response, 500, {{"ServerReturnCode", GmHandlers::StoreFailed}});
}

// The library's thread pool, with room made for each accepted connection before it is queued:
// the pool's own queue has no bound, and a connection waiting there would wait for every
// stalled one ahead of it.
class GmAdmittingPool : public httplib::TaskQueue {
 public:
  GmAdmittingPool(size_t workers, std::function<void()> admit)
      : _pool(workers), _admit(std::move(admit)) {}
  void enqueue(std::function<void()> task) override {
    _admit();
    _pool.enqueue(std::move(task));
  }
  void shutdown() override { _pool.shutdown(); }

 private:
  httplib::ThreadPool _pool;
  std::function<void()> _admit;
};

// The library listens with a backlog of 5 and offers no setting for it.
class GmHttpServer : public httplib::Server {
 public:
  // Once bound; listening again only changes the backlog.
  bool DeepenBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }
};

}  // namespace

struct GmService::Impl {
  GmServiceConfig config;
  std::string databasePath;
  FaultInjector faults;
  FaultApplier applier;

  mutable std::mutex databaseMutex;  // guards `database` and `handlers` being opened or closed
  std::unique_ptr<GmDatabase> database;
  std::unique_ptr<GmHandlers> handlers;

  std::unique_ptr<httplib::Server> server;
  GmStallWatch stalls{ReadTimeout};
  std::thread thread;
  std::atomic<bool> listening{false};
  int port = 0;
  std::string host;

  void Route(httplib::Server& http);
  void Serve(const std::string& endpoint, const httplib::Request& request, const std::string& body,
             httplib::Response& response);
  // Whether the request is still to be handled after the fault.
  bool ApplyFault(const Fault& fault, const httplib::Request& request, httplib::Response& response);
  void Admin(httplib::Server& http);

  bool OpenStore();
  void CloseStore();
  // Serves on a background thread; whether it is accepting connections.
  bool Listen(std::unique_ptr<httplib::Server> http);
};

// Checks the configuration before opening the database, so a bad one never touches the file.
bool GmService::Impl::OpenStore() {
  std::string error;
  if (!GmServiceConfig::Validate(config.games, error)) {
    std::cerr << "gm-service: bad config: " << error << "\n";
    return false;
  }
  std::lock_guard lock(databaseMutex);
  database = GmDatabase::Open(databasePath, error);
  if (!database) {
    std::cerr << "gm-service: " << error << "\n";
    return false;
  }
  handlers = std::make_unique<GmHandlers>(config, *database);
  return true;
}

void GmService::Impl::CloseStore() {
  std::lock_guard lock(databaseMutex);
  // The handlers refer to the database, so they go first.
  handlers.reset();
  database.reset();
}

bool GmService::Impl::Listen(std::unique_ptr<httplib::Server> http) {
  applier.Open();
  listening = true;
  server = std::move(http);
  thread = std::thread([this] {
    server->listen_after_bind();
    listening = false;
  });
  const auto deadline = Clock::now() + StartTimeout;
  while (!server->is_running() && listening && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server->is_running();
}

void GmService::Impl::Route(httplib::Server& http) {
  for (std::string_view path : GmEndpoints::All) {
    const std::string endpoint(path);
    http.Post(std::string(GmEndpoints::Prefix) + endpoint,
              [this, endpoint](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
                Serve(endpoint, request, BodyOf(reader), response);
              });
  }
  Admin(http);
}

void GmService::Impl::Serve(const std::string& endpoint, const httplib::Request& request,
                            const std::string& body, httplib::Response& response) {
  if (!stalls.Began(request.remote_addr, request.remote_port))
    return;
  struct Done {
    GmStallWatch& stalls;
    int port;
    ~Done() { stalls.Ended(port); }
  } done{stalls, request.remote_port};
  std::unique_lock lock(databaseMutex);
  GmDatabase* db = database.get();
  GmHandlers* handle = handlers.get();
  lock.unlock();  // both live until the server has stopped, which waits for this thread
  db->CountRequest(endpoint);
  if (const auto fault = faults.Decide(endpoint); fault && !ApplyFault(*fault, request, response))
    return;
  const GmAnswer answer = handle->Handle(endpoint, DecodeForm(body));
  Reply(response, answer.status, answer.body);
}

bool GmService::Impl::ApplyFault(const Fault& fault, const httplib::Request& request,
                                 httplib::Response& response) {
  if (fault.mode != "code")
    return applier.Apply(fault, request, response);
  Reply(response, 200, {{"ServerReturnCode", fault.serverReturnCode}});
  return false;
}

void GmService::Impl::Admin(httplib::Server& http) {
  http.Get("/admin/state", [this](const httplib::Request& request, httplib::Response& response) {
    if (!IsLoopback(request.remote_addr))
      return Reply(response, 403, {{"error", "the admin endpoints answer loopback only"}});
    std::lock_guard lock(databaseMutex);
    Reply(response, 200, database->State());
  });
  ServeFaultAdmin(http, faults, GmFaultRules());
}

const FaultRules& GmFaultRules() {
  static const FaultRules rules = [] {
    FaultRules made{{"none", "refuse", "delay", "error500", "timeout", "garbage", "code"}, {}};
    for (std::string_view endpoint : GmEndpoints::All)
      made.endpoints.emplace_back(endpoint);
    return made;
  }();
  return rules;
}

GmService::GmService(GmServiceConfig config, std::string databasePath)
    : _impl(std::make_unique<Impl>()) {
  _impl->config = std::move(config);
  _impl->databasePath = std::move(databasePath);
}

GmService::~GmService() {
  Stop();
}

bool GmService::Start(int port, const std::string& host) {
  Impl& impl = *_impl;
  if (impl.server)
    return false;
  if (!impl.OpenStore())
    return false;
  auto server = std::make_unique<GmHttpServer>();
  server->new_task_queue = [&impl] {
    return new GmAdmittingPool(WorkerThreads, [&impl] { impl.stalls.MakeRoom(MaxConnections); });
  };
  server->set_payload_max_length(MaxBodyBytes);
  server->set_read_timeout(ReadTimeout);
  server->set_write_timeout(WriteTimeout);
  server->set_keep_alive_timeout(std::chrono::seconds(KeepAliveTimeout).count());
  server->set_keep_alive_max_count(KeepAliveRequests);
  server->set_socket_options(BindAlone);
  server->set_exception_handler(ReplyToException);
  impl.Route(*server);
  errno = 0;
  const int bound = port == 0                          ? server->bind_to_any_port(host)
                    : server->bind_to_port(host, port) ? port
                                                       : -1;
  if (bound <= 0) {
    const bool taken = errno == EADDRINUSE;
    std::cerr << "gm-service: cannot listen on " << host << ":" << port
              << (taken ? ": address in use" : "") << "\n";
    impl.CloseStore();
    return false;
  }
  if (!server->DeepenBacklog(ListenBacklog))
    std::cerr << "gm-service: keeps the library's listen backlog\n";
  impl.port = bound;
  impl.host = host;
  impl.stalls.Start(bound);
  if (!impl.Listen(std::move(server))) {
    Stop();
    return false;
  }
  return true;
}

void GmService::Stop() {
  Impl& impl = *_impl;
  if (!impl.server)
    return;
  impl.applier.Release();
  impl.stalls.Stop();
  impl.server->stop();
  // Idle keep-alive connections would hold their threads until the keep-alive time-out.
  for (const ClientSocket& socket : ClientSocket::Accepted(impl.port))
    socket.Close();
  if (impl.thread.joinable())
    impl.thread.join();
  impl.server.reset();
  impl.listening = false;
  impl.CloseStore();
}

bool GmService::running() const {
  return _impl->server != nullptr && _impl->listening;
}

int GmService::port() const {
  return _impl->port;
}

std::string GmService::BaseUrl() const {
  std::string host = _impl->host;
  if (host == "0.0.0.0" || host.empty())
    host = "127.0.0.1";  // reachable from this machine whatever the interface
  else if (host == "::")
    host = "::1";
  if (host.find(':') != std::string::npos)
    host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(_impl->port) + std::string(GmEndpoints::Prefix);
}

void GmService::SetFault(Fault fault) {
  _impl->faults.Set(std::move(fault));
}

void GmService::ClearFault() {
  _impl->faults.Clear();
}

nlohmann::json GmService::State() const {
  std::lock_guard lock(_impl->databaseMutex);
  if (_impl->database)
    return _impl->database->State();
  std::string error;
  // While stopped, the file is opened just for this call. The mutex is held until that connection
  // closes, so Start can't open the store meanwhile.
  const auto database = GmDatabase::Open(_impl->databasePath, error);
  if (!database) {
    std::cerr << "gm-service: " << error << "\n";
    return nlohmann::json::object();
  }
  return database->State();
}

}  // namespace tools
