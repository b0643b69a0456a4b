#pragma once
// GmHandlers: what the service answers to each endpoint's form, and what it stores for it.
//
// Rules:
// - Every form carries "clientApiVersion", "secretKey" and "gameId"; a missing or malformed
//   field answers ServerReturnCode 3 (MalformedRequest), an unknown game or a wrong key 2
//   (Unauthorized). Endpoints that name a player need "playerId" of an install of that game (3
//   otherwise).
// - Only an answer with ServerReturnCode 0 has stored anything; a batch is stored whole or not
//   at all. A storage failure answers status 500 with ServerReturnCode -1, which clients take
//   as "try again".
// - A payment whose receipt is "invalid" answers 4 (PaymentRejected).
// - Stored report forms leave out "secretKey".
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/gm-service/GmDatabase.h"
#include "tools/gm-service/GmService.h"

namespace tools {

using GmForm = std::map<std::string, std::string>;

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
