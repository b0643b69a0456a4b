#include <fstream>
#include <set>
#include <sstream>

#include "tools/gm-service/GmJson.h"
#include "tools/gm-service/GmService.h"

namespace tools {
namespace {

// The first problem of one game entry, or the empty string.
std::string GameProblem(const nlohmann::json& game) {
  if (!game.is_object())
    return "must be an object";
  // contains() has to come first here and below, because operator[] on a const object must not be
  // given a missing key.
  if (!game.contains("gameId") || !IsInteger(game["gameId"]) || game["gameId"] == 0)
    return "\"gameId\" must be a non-zero integer";
  if (!game.contains("secretKey") || !game["secretKey"].is_string() ||
      game["secretKey"].get_ref<const std::string&>().empty())
    return "\"secretKey\" must be a non-empty string";
  for (const char* key : {"gameSettings", "settings"})
    if (game.contains(key) && !game[key].is_object())
      return std::string("\"") + key + "\" must be an object";
  // An explicit null counts the same as a missing key, here and for "qualitySetting".
  if (game.contains("abTest") && !game["abTest"].is_null()) {
    const nlohmann::json& abTest = game["abTest"];
    if (!abTest.is_object() || !abTest.contains("id") || !IsInteger(abTest["id"]) ||
        !abTest.contains("groups") || !IsInteger(abTest["groups"]) ||
        abTest["groups"].get<int64_t>() < 1)
      return "\"abTest\" must be null or {\"id\": integer, \"groups\": integer of at least 1}";
  }
  if (game.contains("qualitySetting") && !game["qualitySetting"].is_null()) {
    const nlohmann::json& quality = game["qualitySetting"];
    if (!IsInteger(quality) || quality.get<int64_t>() < 1 || quality.get<int64_t>() > 10)
      return "\"qualitySetting\" must be null or an integer from 1 to 10";
  }
  return {};
}

}  // namespace

bool GmServiceConfig::Validate(const nlohmann::json& games, std::string& error) {
  if (!games.is_array() || games.empty()) {
    error = "\"games\" must be a non-empty array";
    return false;
  }
  std::set<int64_t> ids;
  for (size_t i = 0; i < games.size(); ++i) {
    std::string problem = GameProblem(games[i]);
    // The id is read only once the entry has passed, as get would have no integer to convert
    // otherwise. With ids 1001, 1002, 1001 the third insert fails and the error starts with
    // "games[2]: ".
    if (problem.empty() && !ids.insert(games[i]["gameId"].get<int64_t>()).second)
      problem = "\"gameId\" is used by an earlier game";
    if (!problem.empty()) {
      error = "games[" + std::to_string(i) + "]: " + problem;
      return false;
    }
  }
  return true;
}

bool GmServiceConfig::Load(const std::string& path, GmServiceConfig& out, std::string& error) {
  std::ifstream file(path);
  std::stringstream text;
  // Streaming an empty file inserts no characters and sets the fail bit, so an empty file is also
  // reported as unreadable.
  if (!file || !(text << file.rdbuf())) {
    error = "cannot read config file " + path;
    return false;
  }
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's own message quotes the text around the fault, which may hold a key.
    error = "config file " + path + " is not valid JSON (at byte " + std::to_string(e.byte) + ")";
    return false;
  }
  if (!json.is_object() || !json.contains("games")) {
    error = "config file " + path + ": expected an object with \"games\"";
    return false;
  }
  std::string problem;
  if (!Validate(json["games"], problem)) {
    error = "config file " + path + ": " + problem;
    return false;
  }
  // Reached only after every check, so a failed Load leaves `out` as it was.
  out.games = json["games"];
  return true;
}

GmServiceConfig GmServiceConfig::ForGame(int32_t gameId, std::string secretKey) {
  GmServiceConfig config;
  // The inner braces make one object of the key/value pairs, and array() wraps it as the single
  // element.
  config.games = nlohmann::json::array({{
      {"gameId", gameId},
      {"secretKey", std::move(secretKey)},
      {"gameSettings",
       {{"trackProgress", true},
        {"liveTuneEnabled", false},
        {"legacyMarketingEnabled", false},
        {"minClientVersion", 0}}},
      {"settings", {{"idfaAuthenticationOnInitialize", true}, {"tutorialEnabled", true}}},
      {"qualitySetting", nullptr},
  }});
  return config;
}

// The pointer refers into `games`, so it must not be used after that array is changed or
// destroyed.
const nlohmann::json* GmServiceConfig::FindGame(int64_t gameId) const {
  if (!games.is_array())
    return nullptr;
  for (const nlohmann::json& game : games)
    if (game.is_object() && game.contains("gameId") && IsInteger(game["gameId"]) &&
        game["gameId"].get<int64_t>() == gameId)
      return &game;
  return nullptr;
}

}  // namespace tools
