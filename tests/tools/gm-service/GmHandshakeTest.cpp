// The handshake: installs registered by (game, device), the keys of the answer, the checks of
// game and key, and what survives a restart.
#include <sys/stat.h>

#include <chrono>
#include <set>

#include "tests/tools/gm-service/GmServiceFixture.h"

namespace tools {
namespace {

using Json = nlohmann::json;

// Wall-clock time since the Unix epoch, the same scale as the serverTime in the answer, which the
// first test brackets between two readings.
int64_t NowUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Two games with different keys. The A/B test and the quality setting belong to games[0] only, so
// a handshake for game 2002 shows whether values of one game leak into another.
GmServiceConfig TunedConfig() {
  GmServiceConfig config = GmServiceConfig::ForGame(1001, "fixture-secret");
  config.games[0]["abTest"] = {{"id", 7}, {"groups", 3}};
  config.games[0]["qualitySetting"] = 6;
  config.games.push_back({{"gameId", 2002},
                          {"secretKey", "other-secret"},
                          {"gameSettings", {{"trackProgress", false}}}});
  return config;
}

using GmHandshakeTest = GmServiceFixture;

TEST_F(GmHandshakeTest, AnswerCarriesPlayerIdServerTimeAndSettingsAsJsonTexts) {
  const int64_t before = NowUnixMs();
  const Json answer = PostOk("/initialize", HandshakeForm("device-a"));
  const int64_t after = NowUnixMs();

  EXPECT_EQ(answer["ServerReturnCode"], 0);
  ASSERT_TRUE(answer["playerId"].is_number_integer()) << answer.dump();
  // 2^32 is 4294967296. An id above it would be changed by being squeezed through a 32-bit integer
  // anywhere between client and database.
  EXPECT_GT(answer["playerId"].get<int64_t>(), int64_t(1) << 32) << "ids need 64 bits";
  EXPECT_GE(answer["serverTime"].get<int64_t>(), before);
  EXPECT_LE(answer["serverTime"].get<int64_t>(), after);
  // settings and gameSettings are strings that themselves hold JSON, so each needs a second parse.
  // Comparing whole objects also makes an unexpected extra key fail.
  ASSERT_TRUE(answer["settings"].is_string());
  EXPECT_EQ(Json::parse(answer["settings"].get<std::string>()),
            Json({{"idfaAuthenticationOnInitialize", true}, {"tutorialEnabled", true}}));
  ASSERT_TRUE(answer["gameSettings"].is_string());
  EXPECT_EQ(Json::parse(answer["gameSettings"].get<std::string>()),
            Json({{"trackProgress", true},
                  {"liveTuneEnabled", false},
                  {"legacyMarketingEnabled", false},
                  {"minClientVersion", 0}}));
  EXPECT_FALSE(answer.contains("abTestId")) << "no A/B test configured";
  EXPECT_FALSE(answer.contains("abTestGroup"));
  EXPECT_FALSE(answer.contains("qualitySetting")) << "configured as null";
}

TEST_F(GmHandshakeTest, InstallHoldsTheDeviceFieldsAndCountsHandshakes) {
  auto form = HandshakeForm("device-a");
  form.emplace("advertiserId", "ad-1");
  const int64_t playerId = PostOk("/initialize", form)["playerId"];
  PostOk("/initialize", HandshakeForm("device-a"));  // no advertiser id: the stored one stays

  const Json installs = service().State()["installs"];
  ASSERT_EQ(installs.size(), 1u) << installs.dump();
  // platform comes back as a number while userAge and clientVersion stay text. An A/B test that is
  // not configured is null here, whereas the handshake answer leaves the key out.
  EXPECT_EQ(installs[0], Json({{"playerId", playerId},
                               {"deviceId", "device-a"},
                               {"gameId", 1001},
                               {"platform", 2},
                               {"advertiserId", "ad-1"},
                               {"abTestId", nullptr},
                               {"abTestGroup", nullptr},
                               {"initializeCount", 2},
                               {"deviceModel", "Desk 1"},
                               {"deviceOs", "Linux 6.1"},
                               {"lang", "en"},
                               {"userAge", "0"},
                               {"clientVersion", "1.3"}}));
}

TEST_F(GmHandshakeTest, SameDeviceKeepsItsIdOtherDevicesAndGamesGetTheirOwn) {
  RestartService(TunedConfig());
  const int64_t a = Register("device-a");
  const int64_t b = Register("device-b");
  auto otherGame = HandshakeForm("device-a");
  // httplib::Params can hold the same key twice, so the first game's id and key are removed before
  // the second game's are merged in.
  otherGame.erase("gameId");
  otherGame.erase("secretKey");
  otherGame = With(otherGame, {{"gameId", "2002"}, {"secretKey", "other-secret"}});
  const Json other = PostOk("/initialize", otherGame);

  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(Register("device-a"), a);
  EXPECT_EQ(other["ServerReturnCode"], 0);
  EXPECT_NE(other["playerId"], a) << "an install is a device of one game";
  EXPECT_FALSE(other.contains("abTestId")) << "only the first game has an A/B test";
}

TEST_F(GmHandshakeTest, SameDeviceKeepsItsIdAcrossRestartsOnTheSameDatabase) {
  const int64_t first = Register("device-a");
  service().Stop();
  // Start after Stop on one object and a new object on the same database are separate paths; the
  // id has to survive both.
  ASSERT_TRUE(service().Start()) << "the same service object starts again";
  EXPECT_EQ(Register("device-a"), first);
  RestartService();  // a new service object, perhaps on another port
  EXPECT_EQ(Register("device-a"), first);
  const int64_t second = Register("device-b");
  EXPECT_NE(second, first);

  const Json installs = service().State()["installs"];
  ASSERT_EQ(installs.size(), 2u);
  // Three registrations of device-a: before the stop, after Start and after RestartService. The
  // count therefore continues across both restarts.
  EXPECT_EQ(installs[0]["initializeCount"], 3);
}

TEST_F(GmHandshakeTest, AbTestGroupIsStablePerPlayerAndWithinTheGroups) {
  RestartService(TunedConfig());
  std::set<int64_t> groups;
  for (int i = 0; i < 12; ++i) {
    const std::string device = "device-" + std::to_string(i);
    const Json first = PostOk("/initialize", HandshakeForm(device));
    const Json again = PostOk("/initialize", HandshakeForm(device));
    EXPECT_EQ(first["abTestId"], 7);
    EXPECT_EQ(first["abTestGroup"], again["abTestGroup"]) << device;
    groups.insert(first["abTestGroup"].get<int64_t>());
    EXPECT_EQ(first["qualitySetting"], 6);
  }
  // Equality with the whole set means groups are numbered from 1 to 3, not from 0, and that none
  // stays empty among these twelve players.
  EXPECT_EQ(groups, (std::set<int64_t>{1, 2, 3})) << "twelve players spread over three groups";
  const Json state = service().State();
  for (const Json& install : state["installs"]) {
    EXPECT_EQ(install["abTestId"], 7);
    EXPECT_TRUE(groups.count(install["abTestGroup"].get<int64_t>())) << install.dump();
  }
}

// A request of each endpoint, complete and valid for an install of the fixture's game.
std::vector<std::pair<std::string, httplib::Params>> EveryEndpoint(int64_t playerId) {
  // Only the fields beyond Common() are listed, and each one is required:
  // MissingOrMalformedFieldsAnswerThreeAndStoreNothing removes them one at a time and expects a
  // refusal. An optional field added here would break that test. /initialize uses device-z, so
  // accepting it would add an install that the before-and-after comparisons notice.
  const std::string id = std::to_string(playerId);
  return {
      {"/initialize", {{"platform", "1"}, {"deviceId", "device-z"}}},
      {"/updatePlayerProgress",
       {{"playerId", id},
        {"progress", R"([{"stepName":"L001","stepCount":1,"stepDuration":35,"status":1}])"}}},
      {"/updateSession", {{"playerId", id}, {"duration", "30"}}},
      {"/updateSessionData",
       {{"playerId", id},
        {"sessionData", R"({"impressionDataList":[{"k":"1_100","d":30,"i":"{}"}]})"}}},
      {"/updateSessionDataSuccess", {{"keys", "1_100"}}},
      {"/payment",
       {{"playerId", id}, {"isSubscription", "0"}, {"receipt", "r"}, {"userInitiated", "1"}}},
      {"/updatePlayerAppsFlyerAttributes",
       {{"playerId", id}, {"conversionData", R"({"af_status":"Organic"})"}}},
      {"/updatePlayerPushAttributes", {{"playerId", id}, {"pushToken", "t"}}},
      {"/updatePlayerAbTestAttributes",
       {{"playerId", id}, {"abTestId", "1"}, {"abTestGroup", "2"}}},
      {"/updatePlayerAdvertiserId", {{"playerId", id}, {"advertiserId", "ad"}}},
      {"/performance",
       {{"deviceModel", "m"},
        {"deviceOs", "o"},
        {"qualitySetting", "7"},
        {"initialFps", "30"},
        {"finalFps", "55"}}},
  };
}

TEST_F(GmHandshakeTest, UnknownGameOrWrongKeyAnswersTwoAndStoresNothing) {
  const int64_t playerId = Register("device-a");
  const Json before = Stored();
  const httplib::Params callers[] = {Common(GameId, "wrong-secret"), Common(9999, SecretKey),
                                     Common(GameId, std::string(SecretKey) + "x")};
  for (const httplib::Params& common : callers)
    for (const auto& [endpoint, fields] : EveryEndpoint(playerId)) {
      const Json answer = PostRefused(endpoint, With(common, fields), 2);
      EXPECT_EQ(answer, Json({{"ServerReturnCode", 2}})) << endpoint;
    }
  EXPECT_EQ(Stored(), before);
}

// Counterpart of the refusal tests: the same forms succeed unaltered, so a 2 or 3 there results
// from the one thing that was changed.
TEST_F(GmHandshakeTest, EveryEndpointAcceptsItsCompleteForm) {
  const int64_t playerId = Register("device-a");
  for (const auto& [endpoint, fields] : EveryEndpoint(playerId))
    EXPECT_EQ(PostOk(endpoint, With(Common(), fields))["ServerReturnCode"], 0) << endpoint;
}

TEST_F(GmHandshakeTest, MissingOrMalformedFieldsAnswerThreeAndStoreNothing) {
  const int64_t playerId = Register("device-a");
  const Json before = Stored();
  for (const auto& [endpoint, fields] : EveryEndpoint(playerId)) {
    const httplib::Params complete = With(Common(), fields);
    for (const auto& [name, value] : complete) {
      httplib::Params missing = complete;
      missing.erase(name);
      EXPECT_EQ(PostRefused(endpoint, missing, 3), Json({{"ServerReturnCode", 3}}))
          << endpoint << " without " << name;
    }
  }
  const std::pair<std::string, httplib::Params> malformed[] = {
      {"/initialize", {{"platform", "two"}, {"deviceId", "d"}}},
      {"/initialize", {{"platform", "2"}, {"deviceId", ""}}},
      {"/updateSession", {{"playerId", "12abc"}, {"duration", "30"}}},
      {"/updateSession", {{"playerId", std::to_string(playerId + 1)}, {"duration", "30"}}},
      {"/updateSession", {{"playerId", std::to_string(playerId)}, {"duration", "0.5"}}},
      {"/updateSession",
       {{"playerId", std::to_string(playerId)}, {"duration", "3"}, {"estBannerRevenue", "0.75"}}},
      {"/updatePlayerProgress", {{"playerId", std::to_string(playerId)}, {"progress", "[{]"}}},
      {"/updatePlayerProgress",
       {{"playerId", std::to_string(playerId)}, {"progress", R"({"stepName":"L001"})"}}},
      {"/updatePlayerProgress",
       {{"playerId", std::to_string(playerId)},
        {"progress", R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1},)"
                     R"({"stepName":"L002","stepCount":"1","stepDuration":3,"status":1}])"}}},
      {"/updateSessionData",
       {{"playerId", std::to_string(playerId)}, {"sessionData", R"({"impressionDataList":{}})"}}},
      {"/updateSessionData",
       {{"playerId", std::to_string(playerId)},
        {"sessionData", R"({"impressionDataList":[{"k":"a","d":1,"i":"{}"},{"k":"b","d":"1"}]})"}}},
      {"/updatePlayerAppsFlyerAttributes",
       {{"playerId", std::to_string(playerId)}, {"conversionData", "not json"}}},
      {"/payment",
       {{"playerId", std::to_string(playerId)},
        {"isSubscription", "0"},
        {"receipt", ""},
        {"userInitiated", "1"}}},
  };
  for (const auto& [endpoint, fields] : malformed)
    EXPECT_EQ(PostRefused(endpoint, With(Common(), fields), 3), Json({{"ServerReturnCode", 3}}))
        << endpoint << " " << Json(fields).dump();
  EXPECT_EQ(Stored(), before);
}

TEST_F(GmHandshakeTest, ChunkedFormBodyIsReadLikeAPlainOne) {
  const std::string body =
      "clientApiVersion=1.2&secretKey=fixture-secret&gameId=1001&platform=2&deviceId=dev%20c";
  httplib::Client client("127.0.0.1", service().port());
  // A content provider without a length makes httplib send the body with chunked transfer
  // encoding. This client does not go through the fixture's Post, so the path is given with its
  // "/tracker" prefix.
  const httplib::Result result = client.Post(
      "/tracker/initialize",
      [&](size_t, httplib::DataSink& sink) {
        // The first 20 bytes are exactly "clientApiVersion=1.2", so a reader that stopped after
        // one chunk would miss the key, game, platform and device. The %20 at the end must decode
        // to a space.
        sink.write(body.data(), 20);
        sink.write(body.data() + 20, body.size() - 20);
        sink.done();
        return true;
      },
      "application/x-www-form-urlencoded");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(Json::parse(result->body)["ServerReturnCode"], 0) << result->body;
  EXPECT_EQ(service().State()["installs"][0]["deviceId"], "dev c");
}

TEST_F(GmHandshakeTest, DatabaseFileIsPrivate) {
  Register("device-a");
  // The struct keyword is needed because stat is also the name of the function called next.
  struct stat info {};
  ASSERT_EQ(stat(databasePath().c_str(), &info), 0);
  // The mask drops the file-type bits. 0600 leaves reading and writing to the owner and gives
  // group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace tools
