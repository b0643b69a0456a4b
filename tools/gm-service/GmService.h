#pragma once
// GmService: a local stand-in for the maker's backend service. Answers every endpoint of the
// client on loopback over HTTP, keeps installs and reports in SQLite, injects faults on request
// and reports what it holds.
//
// Rules:
// - Endpoints are POSTs of URL-encoded forms under "/tracker" ("/tracker/initialize", ...), plain
//   or chunked; every one checks "gameId" and "secretKey" against the config (unknown game or
//   wrong key: status 200 with "ServerReturnCode" 2, nothing stored). A missing or malformed
//   field, or a "playerId" that is no install of the game, answers 3; a payment receipt
//   "invalid" answers 4; a storage failure answers status 500 with -1. Only an answer with 0 has
//   stored anything.
// - "/tracker/initialize" registers the install by (gameId, deviceId): the same device always
//   gets the same "playerId" (never 0; ids start above 2^32); answers "abTestId"/"abTestGroup"
//   when the game has an A/B test (group 1..groups, chosen stably from the player id),
//   "serverTime" (Unix ms), "settings" and "gameSettings" (JSON texts from the config),
//   "qualitySetting" when configured.
// - Reports are stored; session entries and progress batches are stored once per id (see
//   GmHandlers.h) so a resent one is not counted twice; acknowledged keys are stored.
// - At most 16 connections are open at once (one per worker): accepting one more shuts the
//   connection idle longest down, or the new one when all others are being handled (see
//   GmStallWatch.h).
// - Faults (SetFault, or POST /admin/fault with the same JSON; {"mode":"none"} clears): mode
//   "refuse" (the connection is shut down without a byte of answer), "delay" (answer after
//   delayMs; the request is handled only after the delay, and not at all when the client has
//   closed its connection meanwhile), "error500", "timeout" (no answer; the request is held
//   until the client closes its connection or Stop(), then dropped; nothing handled), "garbage"
//   (status 200, a body that is not JSON), "code" (status 200, "ServerReturnCode" =
//   serverReturnCode, nothing handled); for `share` (0..1) of the requests to `endpoints`
//   (paths like "/initialize"; empty = all), chosen by a generator seeded with `seed`. A
//   faulted request other than "delay" is never handled. The request's socket is found among
//   the process's open sockets by its address pair (the HTTP library does not hand it out).
// - GET /admin/state returns State(): {"installs":[...], "progress":[...], "sessions":[...],
//   "acknowledgements":[texts as sent], "acknowledgedKeys":[single keys], "legacySessions":
//   [...], "reports":{"/payment":[forms without the secret key], ...}, "requests":
//   {"/initialize":N,...} (every request, faulted ones included)}. The admin endpoints answer
//   loopback peers only.
// - Start() opens the database (file mode 0600, WAL) and listens on a background thread (port
//   0 = any free port), returning once listening; false when the config is invalid or the
//   database or port cannot be had. Stop() (and the destructor) releases held requests, stops,
//   joins and closes the database. The same database across Stop/Start, or in another service
//   or process, keeps what was stored (a service restart).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/fault/Fault.h"

namespace tools {

// The fault modes gm-service takes: the shared ones (Fault.h) but "status", and "code"; its
// endpoints are the paths under "/tracker".
const FaultRules& GmFaultRules();

// The games the service knows. Example (tools/gm-service/gm-service.json):
// {"games":[{"gameId":1001,"secretKey":"...","gameSettings":{"trackProgress":true,...},
//   "settings":{"idfaAuthenticationOnInitialize":true,...},"qualitySetting":null,
//   "abTest":{"id":7,"groups":2}}]}
struct GmServiceConfig {
  nlohmann::json games = nlohmann::json::array();
  static bool Load(const std::string& path, GmServiceConfig& out, std::string& error);
  // One game with the given id and key, tracking progress, no live tune, a small settings set.
  static GmServiceConfig ForGame(int32_t gameId, std::string secretKey);
  // Whether `games` is well formed; the first problem otherwise (never a secret).
  static bool Validate(const nlohmann::json& games, std::string& error);
  // The game's entry, or null when the game is unknown.
  const nlohmann::json* FindGame(int64_t gameId) const;
};

class GmService {
 public:
  GmService(GmServiceConfig config, std::string databasePath);
  ~GmService();
  GmService(const GmService&) = delete;
  GmService& operator=(const GmService&) = delete;

  bool Start(int port = 0, const std::string& host = "127.0.0.1");
  void Stop();
  bool running() const;
  int port() const;
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>/tracker"

  void SetFault(Fault fault);
  void ClearFault();
  nlohmann::json State() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace tools
