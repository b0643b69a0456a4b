#pragma once
// ServiceSettings: where the backend client finds its service: base URL, game id and secret key.
//
// Rules:
// - Load(dataDir) reads the file named by SHAPECLASH_GM_SETTINGS, else
//   "<dataDir>/gm-service.json" ({"url", "gameId", "secretKey"}, each optional), then lets the
//   environment override each: SHAPECLASH_GM_URL, SHAPECLASH_GM_GAME_ID,
//   SHAPECLASH_GM_SECRET_KEY (the run script hands the key over in a private file instead). A
//   missing file is no error, unless SHAPECLASH_GM_SETTINGS names it; a malformed one logs an
//   error naming the file (never its secret) and yields what the environment gives. These errors
//   go to the engine's log whatever KesLog's debug mode.
// - The secret key is never logged or written back.
#include <cstdint>
#include <string>

namespace framework {

struct ServiceSettings {
  std::string url;
  int32_t gameId = 0;
  std::string secretKey;

  static constexpr const char* FileName = "gm-service.json";
  static ServiceSettings Load(const std::string& dataDir);
};

}  // namespace framework
