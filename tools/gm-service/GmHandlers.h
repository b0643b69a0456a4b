#pragma once
// GmHandlers: what the service answers to each endpoint's form, and what it stores for it.
//
// Rules:
// - Every form carries "clientApiVersion", "secretKey" and "gameId"; a missing or malformed
//   field answers ServerReturnCode 3 (MalformedRequest), an unknown game or a wrong key 2
//   (Unauthorized). Endpoints that name a player need "playerId" of an install of that game (3
//   otherwise).
// - Only an answer with ServerReturnCode 0 has stored anything: each request is one transaction,
//   rolled back unless the answer is 0. A storage failure answers status 500 with
//   ServerReturnCode -1, which clients take as "try again".
// - A field (name or value) that is not UTF-8 answers status 400 with 3, before anything else.
// - The endpoints the client reads by status alone (/updateSessionData,
//   /updateSessionDataSuccess, /updatePlayerAbTestAttributes, /updatePlayerAdvertiserId,
//   /performance) answer a refusal with status 403 (code 2) or 400 (code 3) instead of 200.
// - "/updatePlayerProgress" may carry "batchId": a batch with an id the player sent before is
//   answered 0 and not stored again. "/updateSessionData" may carry "entryIds", one id per entry
//   of "sessionData" in order, joined with ",": entries are told apart by id, so a known id is
//   not stored again and two entries with one content but two ids both count.
// - A payment whose receipt is "invalid" answers 4 (PaymentRejected).
// - Stored report forms leave out "secretKey".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/gm-service/GmDatabase.h"
#include "tools/gm-service/GmForm.h"
#include "tools/gm-service/GmService.h"

namespace tools {

struct GmAnswer {
  int status = 200;
  nlohmann::json body;
};

class GmHandlers {
 public:
  static constexpr int Ok = 0;
  static constexpr int StoreFailed = -1;
  static constexpr int Unauthorized = 2;
  static constexpr int MalformedRequest = 3;
  static constexpr int PaymentRejected = 4;

  GmHandlers(const GmServiceConfig& config, GmDatabase& database)
      : _config(config), _database(database) {}

  // The answer to `form` posted to `endpoint` ("/initialize", ...).
  GmAnswer Handle(const std::string& endpoint, const GmForm& form);

  // Whether the client reads the endpoint's answer by its status alone, and the status a refusal
  // with `code` answers there.
  static bool ReadByStatus(std::string_view endpoint);
  static int RefusalStatus(int code);

  // The A/B group (1..groups) of a player: the same player always lands in the same group.
  static int64_t AbTestGroup(int64_t playerId, int64_t groups);
  // "refSource", "refCampaign", "refAdGroup", "refCreative" from the attribution data, each
  // only when the data names it.
  static nlohmann::json Attribution(const nlohmann::json& conversionData);

 private:
  struct Request {
    const GmForm& form;
    int64_t gameId = 0;
    const nlohmann::json& game;
    int64_t playerId = 0;
  };

  GmAnswer Answer(const std::string& endpoint, const GmForm& form);
  GmAnswer Initialize(const Request& request);
  GmAnswer UpdatePlayerProgress(const Request& request);
  GmAnswer UpdateSession(const Request& request);
  GmAnswer UpdateSessionData(const Request& request);
  GmAnswer UpdateSessionDataSuccess(const Request& request);
  GmAnswer Payment(const Request& request);
  GmAnswer AppsFlyerAttributes(const Request& request);
  GmAnswer PushAttributes(const Request& request);
  GmAnswer AbTestAttributes(const Request& request);
  GmAnswer AdvertiserId(const Request& request);
  GmAnswer Performance(const Request& request);

  GmAnswer StoreReport(const std::string& endpoint, const Request& request,
                       nlohmann::json answer = nlohmann::json::object());

  const GmServiceConfig& _config;
  GmDatabase& _database;
};

}  // namespace tools
