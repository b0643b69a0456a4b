#include "framework/service/ServiceSettings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"

namespace framework {
namespace {

// The user must mend these, so they go to the engine's log, which is always on, not through a
// KesLog that stays silent unless the debug mode is on. Same line shape as a KesLog's.
void ReportSettingsError(const std::string& message) {
  engine::Debug::LogError("[ServiceSettings] [Load]: " + message);
}

// Accepts the text only when the whole of it is a number in range: "12x" stops at the x and fails,
// and an overflow sets ec. On failure out is untouched, so the earlier id stays.
bool ParseGameId(const std::string& text, int32_t& out) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    return false;
  out = value;
  return true;
}

// Reads the file's fields; false (with a message that never quotes the secret) when it is not
// a JSON object of the expected types.
bool ReadFile(const std::filesystem::path& path, ServiceSettings& settings, std::string& error) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed or empty text gives a discarded value, which is_object()
  // then refuses.
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto string = [&](const char* key, std::string& field) {
    if (!json.contains(key))
      return true;
    if (!json[key].is_string()) {
      error = std::string("\"") + key + "\" must be a string";
      return false;
    }
    field = json[key].get<std::string>();
    return true;
  };
  if (json.contains("gameId")) {
    const auto& id = json["gameId"];
    // The type test must come first, since get on a string would throw. A value written as 12.0 is
    // a float and is refused.
    if (!id.is_number_integer() || id.get<int64_t>() < INT32_MIN || id.get<int64_t>() > INT32_MAX) {
      error = "\"gameId\" must be a 32-bit integer";
      return false;
    }
    settings.gameId = id.get<int32_t>();
  }
  return string("url", settings.url) && string("secretKey", settings.secretKey);
}

void Override(const char* variable, std::string& field) {
  // An empty variable counts as unset and cannot blank a field.
  if (const char* value = std::getenv(variable); value && *value)
    field = value;
}

}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& dataDir) {
  ServiceSettings settings;
  const char* named = std::getenv("SHAPECLASH_GM_SETTINGS");
  const std::filesystem::path path =
      named && *named ? std::filesystem::path(named) : std::filesystem::path(dataDir) / FileName;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    ServiceSettings fromFile;
    std::string error;
    if (ReadFile(path, fromFile, error))
      settings = fromFile;
    else
      ReportSettingsError("Service settings in " + path.string() + " are ignored: " + error);
  } else if (named && *named) {
    ReportSettingsError("Service settings file " + path.string() + " does not exist");
  }
  Override("SHAPECLASH_GM_URL", settings.url);
  Override("SHAPECLASH_GM_SECRET_KEY", settings.secretKey);
  if (const char* id = std::getenv("SHAPECLASH_GM_GAME_ID"); id && *id) {
    if (!ParseGameId(id, settings.gameId))
      ReportSettingsError("SHAPECLASH_GM_GAME_ID is not a 32-bit integer; ignored");
  }
  return settings;
}

}  // namespace framework
