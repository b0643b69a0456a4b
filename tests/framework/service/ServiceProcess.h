#pragma once
// ServiceProcess: the local GM service in a forked process of its own, on loopback, read back
// through GET /admin/state. For tests that fork clients: no thread of the service is in the
// forking process (a thread caught holding a lock, the allocator's say, would hang a child).
// Stops, its database complete, when the object goes (the service sees its control pipe close).
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tools/gm-service/GmService.h"

namespace sc::test {

class ServiceProcess {
 public:
  ServiceProcess(const tools::GmServiceConfig& config, const std::string& database) {
    int control[2], ready[2];
    if (pipe(control) != 0 || pipe(ready) != 0)
      return;
    _pid = fork();
    if (_pid == 0) {
      close(control[1]);
      close(ready[0]);
      Serve(config, database, control[0], ready[1]);
    }
    close(control[0]);
    close(ready[1]);
    _control = control[1];
    if (_pid < 0 || read(ready[0], &_port, sizeof _port) != ssize_t(sizeof _port))
      _port = 0;
    close(ready[0]);
  }
  ~ServiceProcess() {
    close(_control);
    if (_pid > 0)
      waitpid(_pid, nullptr, 0);
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  bool running() const { return _port > 0; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/tracker"; }
  // What the service holds (null when it does not answer).
  nlohmann::json State() const {
    httplib::Client client("127.0.0.1", _port);
    const httplib::Result state = client.Get("/admin/state");
    if (!state || state->status != 200)
      return nullptr;
    return nlohmann::json::parse(state->body, nullptr, false);
  }

 private:
  [[noreturn]] static void Serve(const tools::GmServiceConfig& config, const std::string& database,
                                 int control, int ready) {
    tools::GmService service(config, database);
    const int port = service.Start() ? service.port() : 0;
    if (write(ready, &port, sizeof port) != ssize_t(sizeof port) || port == 0)
      _exit(1);
    char byte = 0;
    while (read(control, &byte, 1) > 0) {
    }
    service.Stop();
    _exit(0);
  }

  pid_t _pid = -1;
  int _control = -1;
  int _port = 0;
};

}  // namespace sc::test
