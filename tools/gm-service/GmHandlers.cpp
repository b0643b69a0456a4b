#include "tools/gm-service/GmHandlers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tools/gm-service/GmEndpoints.h"

namespace tools {
namespace {

GmAnswer Code(int code) {
  return {code == GmHandlers::StoreFailed ? 500 : 200, {{"ServerReturnCode", code}}};
}

bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = uint8_t(text[i]);
    const size_t length = byte < 0x80           ? 1
                          : (byte >> 5) == 0x6  ? 2
                          : (byte >> 4) == 0xE  ? 3
                          : (byte >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > text.size())
      return false;
    uint32_t point = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = uint8_t(text[i + k]);
      if ((next >> 6) != 0x2)
        return false;
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past U+10FFFF are not UTF-8 either.
    static constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < Least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

bool IsUtf8Form(const GmForm& form) {
  for (const auto& [key, value] : form)
    if (!IsUtf8(key) || !IsUtf8(value))
      return false;
  return true;
}

// "a,b,c" as its parts; an empty text has none.
std::vector<std::string> CommaParts(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t start = 0; !text.empty() && start <= text.size();) {
    const size_t comma = std::min(text.find(',', start), text.size());
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return parts;
}
GmAnswer Malformed() {
  return Code(GmHandlers::MalformedRequest);
}

// Adds the success code to whatever fields the handler has prepared, so `answer` must be a JSON
// object.
GmAnswer Success(nlohmann::json answer = nlohmann::json::object()) {
  answer["ServerReturnCode"] = GmHandlers::Ok;
  return {200, std::move(answer)};
}

// The field's text; nothing when it is absent or empty.
std::optional<std::string> Text(const GmForm& form, const char* key) {
  const auto it = form.find(key);
  if (it == form.end() || it->second.empty())
    return std::nullopt;
  return it->second;
}

std::string TextOr(const GmForm& form, const char* key, std::string fallback = {}) {
  return Text(form, key).value_or(std::move(fallback));
}

// The field as a decimal integer; nothing when absent or not wholly one.
std::optional<int64_t> Integer(const GmForm& form, const char* key) {
  const auto it = form.find(key);
  if (it == form.end())
    return std::nullopt;
  const std::string& text = it->second;
  int64_t value = 0;
  // from_chars takes a leading minus but no plus or spaces. "12x" stops before the end of the text
  // and a number beyond 64 bits reports an error, so both give nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

std::optional<nlohmann::json> JsonField(const GmForm& form, const char* key) {
  const auto text = Text(form, key);
  if (!text)
    return std::nullopt;
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next test
  // turns into nothing.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded())
    return std::nullopt;
  return json;
}

bool HasInteger(const nlohmann::json& json, const char* key) {
  return json.contains(key) && json[key].is_number_integer();
}

// The contains test must come first, since [] on a const object needs the key to exist. It is also
// false for anything that is not an object.
bool IsText(const nlohmann::json& json, const char* key, bool allowEmpty) {
  return json.contains(key) && json[key].is_string() &&
         (allowEmpty || !json[key].get_ref<const std::string&>().empty());
}

// The secret is checked without an early exit on the first differing byte.
bool SameSecret(const std::string& given, const std::string& expected) {
  // An empty expected key matches nothing; returning here also keeps the modulo below from
  // dividing by zero.
  if (expected.empty())
    return false;
  // A length mismatch sets a bit that the loop can't clear. With "abc" expected and "abcabc"
  // given, all bytes match through the wrapped index, yet the result stays 1 and the key is
  // refused.
  unsigned difference = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i)
    difference |= unsigned(uint8_t(given[i]) ^ uint8_t(expected[i % expected.size()]));
  return difference == 0;
}

// Initialize hands out the player id, and the other two handlers never read one. An endpoint not
// listed here needs a player by default.
bool NeedsPlayer(const std::string& endpoint) {
  return endpoint != GmEndpoints::Initialize && endpoint != GmEndpoints::UpdateSessionDataSuccess &&
         endpoint != GmEndpoints::Performance;
}

int64_t NowUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Copies the whole form as text, including fields that the handler did not look at.
nlohmann::json StoredForm(const GmForm& form) {
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [key, value] : form)
    if (key != "secretKey")
      stored[key] = value;
  return stored;
}

}  // namespace

bool GmHandlers::ReadByStatus(std::string_view endpoint) {
  return endpoint == GmEndpoints::UpdateSessionData ||
         endpoint == GmEndpoints::UpdateSessionDataSuccess || endpoint == GmEndpoints::AbTest ||
         endpoint == GmEndpoints::AdvertiserId || endpoint == GmEndpoints::Performance;
}

int GmHandlers::RefusalStatus(int code) {
  return code == Unauthorized ? 403 : 400;
}

GmAnswer GmHandlers::Handle(const std::string& endpoint, const GmForm& form) {
  if (!IsUtf8Form(form))
    return {400, {{"ServerReturnCode", MalformedRequest}}};
  GmDatabase::Transaction transaction(_database);
  if (!transaction.ok())
    return Code(StoreFailed);
  GmAnswer answer = Answer(endpoint, form);
  const int code = answer.body.value("ServerReturnCode", StoreFailed);
  if (code == Ok && answer.status == 200 && !transaction.Commit())
    return Code(StoreFailed);
  if (code != Ok && answer.status == 200 && ReadByStatus(endpoint))
    answer.status = RefusalStatus(code);
  return answer;
}

GmAnswer GmHandlers::Answer(const std::string& endpoint, const GmForm& form) {
  using Handler = GmAnswer (GmHandlers::*)(const Request&);
  static const std::unordered_map<std::string_view, Handler> handlers = {
      {GmEndpoints::Initialize, &GmHandlers::Initialize},
      {GmEndpoints::UpdatePlayerProgress, &GmHandlers::UpdatePlayerProgress},
      {GmEndpoints::UpdateSession, &GmHandlers::UpdateSession},
      {GmEndpoints::UpdateSessionData, &GmHandlers::UpdateSessionData},
      {GmEndpoints::UpdateSessionDataSuccess, &GmHandlers::UpdateSessionDataSuccess},
      {GmEndpoints::Payment, &GmHandlers::Payment},
      {GmEndpoints::AppsFlyer, &GmHandlers::AppsFlyerAttributes},
      {GmEndpoints::Push, &GmHandlers::PushAttributes},
      {GmEndpoints::AbTest, &GmHandlers::AbTestAttributes},
      {GmEndpoints::AdvertiserId, &GmHandlers::AdvertiserId},
      {GmEndpoints::Performance, &GmHandlers::Performance}};
  const auto handler = handlers.find(endpoint);
  const auto gameId = Integer(form, "gameId");
  const auto secretKey = Text(form, "secretKey");
  if (handler == handlers.end() || !Text(form, "clientApiVersion") || !secretKey || !gameId)
    return Malformed();
  const nlohmann::json* game = _config.FindGame(*gameId);
  if (game == nullptr || !SameSecret(*secretKey, (*game)["secretKey"].get<std::string>()))
    return Code(Unauthorized);
  Request request{form, *gameId, *game};
  if (NeedsPlayer(endpoint)) {
    const auto playerId = Integer(form, "playerId");
    if (!playerId || !_database.HasPlayer(*gameId, *playerId))
      return Malformed();
    request.playerId = *playerId;
  }
  return (this->*handler->second)(request);
}

// Hashes the id and takes the remainder, so `groups` must be above zero. With 3 groups, remainders
// 0, 1 and 2 give groups 1, 2 and 3. Changing the constants or the number of groups moves existing
// players to other groups.
int64_t GmHandlers::AbTestGroup(int64_t playerId, int64_t groups) {
  // splitmix64: neighbouring ids spread over the groups instead of alternating.
  uint64_t z = uint64_t(playerId) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return int64_t(z % uint64_t(groups)) + 1;
}

nlohmann::json GmHandlers::Attribution(const nlohmann::json& data) {
  nlohmann::json answer = nlohmann::json::object();
  // The first source to fill a target wins, so the order of the calls below sets the priority.
  // Values that are empty or not text are passed over.
  const auto take = [&](const char* from, const char* to) {
    if (!answer.contains(to) && IsText(data, from, false))
      answer[to] = data[from];
  };
  // Set before "media_source" is tried, so an organic install keeps "Organic" even when the data
  // also names a source.
  if (data.contains("af_status") && data["af_status"] == "Organic")
    answer["refSource"] = "Organic";
  take("media_source", "refSource");
  take("campaign", "refCampaign");
  take("adgroup", "refAdGroup");
  // Used only when "adgroup" gave no value.
  take("af_adset", "refAdGroup");
  take("af_ad", "refCreative");
  return answer;
}

GmAnswer GmHandlers::Initialize(const Request& request) {
  const GmForm& form = request.form;
  const auto deviceId = Text(form, "deviceId");
  const auto platform = Integer(form, "platform");
  if (!deviceId || !platform)
    return Malformed();
  // The fields are filled by position, and the last six are all strings, so swapping two of them
  // would still compile. Keep the order of GmInstallRecord.
  GmInstallRecord record{request.gameId,
                         *deviceId,
                         *platform,
                         TextOr(form, "deviceModel"),
                         TextOr(form, "deviceOs"),
                         TextOr(form, "lang"),
                         TextOr(form, "userAge"),
                         TextOr(form, "clientVersion"),
                         TextOr(form, "advertiserId")};
  const auto playerId = _database.RegisterInstall(record);
  if (!playerId)
    return Code(StoreFailed);
  const nlohmann::json& game = request.game;
  // Both settings objects are sent as JSON text inside the answer, so the client has to parse them
  // a second time. A game without them gets "{}".
  nlohmann::json answer = {
      {"playerId", *playerId},
      {"serverTime", NowUnixMs()},
      {"settings", game.value("settings", nlohmann::json::object()).dump()},
      {"gameSettings", game.value("gameSettings", nlohmann::json::object()).dump()}};
  // The group is derived from the player id, so this must follow RegisterInstall. Without a test,
  // or with null, the answer has neither field.
  if (game.contains("abTest") && !game["abTest"].is_null()) {
    const int64_t abTestId = game["abTest"]["id"].get<int64_t>();
    const int64_t group = AbTestGroup(*playerId, game["abTest"]["groups"].get<int64_t>());
    if (!_database.SetAbTest(*playerId, abTestId, group))
      return Code(StoreFailed);
    answer["abTestId"] = abTestId;
    answer["abTestGroup"] = group;
  }
  if (game.contains("qualitySetting") && !game["qualitySetting"].is_null())
    answer["qualitySetting"] = game["qualitySetting"];
  return Success(std::move(answer));
}

GmAnswer GmHandlers::UpdatePlayerProgress(const Request& request) {
  const auto progress = JsonField(request.form, "progress");
  if (!progress || !progress->is_array())
    return Malformed();
  std::vector<GmProgressStep> steps;
  for (const nlohmann::json& step : *progress) {
    if (!step.is_object() || !IsText(step, "stepName", false) || !HasInteger(step, "stepCount") ||
        !HasInteger(step, "stepDuration") || !HasInteger(step, "status"))
      return Malformed();
    steps.push_back({step["stepName"].get<std::string>(), step["stepCount"].get<int64_t>(),
                     step["stepDuration"].get<int64_t>(), step["status"].get<int64_t>()});
  }
  if (!_database.AddProgress(request.playerId, TextOr(request.form, "batchId"), steps))
    return Code(StoreFailed);
  return Success();
}

GmAnswer GmHandlers::UpdateSession(const Request& request) {
  const GmForm& form = request.form;
  GmLegacySession session;
  // Pairs each optional field with its place in `session`; the pointers are valid because both are
  // locals of this call.
  const std::pair<const char*, int64_t*> fields[] = {
      {"rewardedWatched", &session.rewardedWatched},
      {"interstitialWatched", &session.interstitialWatched},
      {"bannerWatched", &session.bannerWatched},
      {"estBannerRevenue", &session.estBannerRevenue},
      {"estInterstitialRevenue", &session.estInterstitialRevenue},
      {"estRewardedRevenue", &session.estRewardedRevenue}};
  const auto duration = Integer(form, "duration");
  if (!duration)
    return Malformed();
  session.duration = *duration;
  for (const auto& [key, target] : fields) {
    // Integer gives nothing for absent and for malformed fields alike, so absence is tested
    // separately. A missing field stays 0, while one that is present but empty is refused.
    if (form.count(key) == 0)
      continue;
    const auto value = Integer(form, key);
    if (!value)
      return Malformed();
    *target = *value;
  }
  if (!_database.AddLegacySession(request.playerId, session))
    return Code(StoreFailed);
  return Success();
}

GmAnswer GmHandlers::UpdateSessionData(const Request& request) {
  const auto data = JsonField(request.form, "sessionData");
  if (!data || !data->is_object() || !data->contains("impressionDataList") ||
      !(*data)["impressionDataList"].is_array())
    return Malformed();
  const nlohmann::json& list = (*data)["impressionDataList"];
  // One id per entry, in list order; without the field the entries have none.
  const std::vector<std::string> ids = CommaParts(TextOr(request.form, "entryIds"));
  if (!ids.empty() && ids.size() != list.size())
    return Malformed();
  std::vector<GmSessionEntry> entries;
  nlohmann::json keys = nlohmann::json::array();
  for (const nlohmann::json& entry : list) {
    if (!entry.is_object() || !IsText(entry, "k", false) || !HasInteger(entry, "d") ||
        !IsText(entry, "i", true))
      return Malformed();
    const std::string id = ids.empty() ? std::string() : ids[entries.size()];
    if (!ids.empty() && id.empty())
      return Malformed();
    entries.push_back({id, entry["k"].get<std::string>(), entry["d"].get<int64_t>(),
                       entry["i"].get<std::string>()});
    keys.push_back(entry["k"]);
  }
  if (!_database.AddSessionEntries(request.playerId, entries))
    return Code(StoreFailed);
  return Success({{"keys", std::move(keys)}});
}

GmAnswer GmHandlers::UpdateSessionDataSuccess(const Request& request) {
  const auto keys = Text(request.form, "keys");
  if (!keys)
    return Malformed();
  // The keys are passed on as the raw text received, neither parsed nor tied to a player.
  if (!_database.AddAcknowledgement(*keys))
    return Code(StoreFailed);
  return Success();
}

GmAnswer GmHandlers::Payment(const Request& request) {
  const auto receipt = Text(request.form, "receipt");
  if (!receipt || !Integer(request.form, "isSubscription") ||
      !Integer(request.form, "userInitiated"))
    return Malformed();
  // Comes after the field checks, so an "invalid" receipt without "userInitiated" answers 3, not
  // 4. A rejected payment returns before it would be stored.
  if (*receipt == "invalid")
    return Code(PaymentRejected);
  return StoreReport(std::string(GmEndpoints::Payment), request);
}

GmAnswer GmHandlers::AppsFlyerAttributes(const Request& request) {
  const auto data = JsonField(request.form, "conversionData");
  if (!data || !data->is_object())
    return Malformed();
  // The report keeps the conversion data as it was sent; the extracted fields go only into the
  // answer.
  return StoreReport(std::string(GmEndpoints::AppsFlyer), request, Attribution(*data));
}

GmAnswer GmHandlers::PushAttributes(const Request& request) {
  if (!Text(request.form, "pushToken"))
    return Malformed();
  return StoreReport(std::string(GmEndpoints::Push), request);
}

GmAnswer GmHandlers::AbTestAttributes(const Request& request) {
  // The values only have to be integers; they are not compared with the group that Initialize
  // assigned.
  if (!Integer(request.form, "abTestId") || !Integer(request.form, "abTestGroup"))
    return Malformed();
  return StoreReport(std::string(GmEndpoints::AbTest), request);
}

GmAnswer GmHandlers::AdvertiserId(const Request& request) {
  const auto advertiserId = Text(request.form, "advertiserId");
  if (!advertiserId)
    return Malformed();
  if (!_database.SetAdvertiserId(request.playerId, *advertiserId))
    return Code(StoreFailed);
  return StoreReport(std::string(GmEndpoints::AdvertiserId), request);
}

GmAnswer GmHandlers::Performance(const Request& request) {
  const GmForm& form = request.form;
  // The two device fields must be present but may be empty, which is why count is used here and
  // not Text.
  if (form.count("deviceModel") == 0 || form.count("deviceOs") == 0 ||
      !Integer(form, "qualitySetting") || !Integer(form, "initialFps") ||
      !Integer(form, "finalFps"))
    return Malformed();
  return StoreReport(std::string(GmEndpoints::Performance), request);
}

// The extra fields in `answer` reach the client only once the report is stored.
GmAnswer GmHandlers::StoreReport(const std::string& endpoint, const Request& request,
                                 nlohmann::json answer) {
  if (!_database.AddReport(endpoint, StoredForm(request.form)))
    return Code(StoreFailed);
  return Success(std::move(answer));
}

}  // namespace tools
