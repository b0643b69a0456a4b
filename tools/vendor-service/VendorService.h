#pragma once
// VendorService: a local stand-in for the four outside analytics and attribution services
// (GameAnalytics, the engine's analytics, Facebook App Events, AppsFlyer) on one loopback port,
// as gm-service is for the backend. Answers as VendorHandlers.h says, keeps what it collected in
// a VendorStore, injects faults on request and reports what it holds.
//
// Rules:
// - Paths: POST /v2/{game_key}/init and /events (GameAnalytics), POST
//   /api/analytics/collect/v1/projects/{id}/environments/{name}, POST /{app-id}/activities,
//   POST /inappevent/{app_id}, GET /install_data/v4.0/{app_id}?devkey=&device_id=.
// - The body's bytes reach the handlers as received: a gzip body is not inflated on the way
//   (GameAnalytics signs the compressed bytes). A body over CloseBytes (by its Content-Length,
//   or as it arrives) gets no answer: the connection is shut down.
// - Faults (SetFault, or POST /admin/fault, see Fault.h): the shared modes, "status" included
//   (e.g. 413, 429 with retryAfter, 401), for `share` of the requests to `endpoints`
//   (VendorEndpoints.h names; empty = all). A faulted request other than "delay" is not
//   handled; every request is counted, faulted ones too.
// - GET /_held: Held() (see VendorStore.h). POST /_control/install sets what a device's
//   conversion-data lookup answers. /_held, /_control and /admin answer loopback peers only.
// - Start() opens the database and listens on a background thread (port 0: any free port),
//   returning once listening; false when the database or port cannot be had. Stop() (and the
//   destructor) releases held requests, stops and closes the database; what was stored stays.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/fault/Fault.h"
#include "tools/vendor-service/VendorServiceConfig.h"

namespace tools {

// The fault modes the vendor stand-in takes (the shared ones) and its endpoint names.
const FaultRules& VendorFaultRules();

class VendorService {
 public:
  static constexpr size_t CloseBytes = 2000000;

  VendorService(VendorServiceConfig config, std::string databasePath);
  ~VendorService();
  VendorService(const VendorService&) = delete;
  VendorService& operator=(const VendorService&) = delete;

  bool Start(int port = 0, const std::string& host = "127.0.0.1");
  void Stop();
  bool running() const;
  int port() const;
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>", every service's URL

  void SetFault(Fault fault);
  void ClearFault();
  nlohmann::json Held() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace tools
