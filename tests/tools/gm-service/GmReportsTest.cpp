// The report endpoints: what each stores, session entries kept once, acknowledgements, the
// attribution answer and the payment verdict.
#include "tests/tools/gm-service/GmServiceFixture.h"
#include "tools/gm-service/GmHandlers.h"

namespace tools {
namespace {

using Json = nlohmann::json;

// SetUp registers device-a, so State()["installs"][0] is this player and a test that registers
// another device sees two installs. Send adds the player and common fields to what each test
// names.
class GmReportsTest : public GmServiceFixture {
 protected:
  void SetUp() override {
    GmServiceFixture::SetUp();
    _playerId = Register("device-a");
  }
  int64_t playerId() const { return _playerId; }
  Json Send(const std::string& endpoint, const httplib::Params& fields) {
    return PostOk(endpoint, PlayerForm(_playerId, fields));
  }

 private:
  int64_t _playerId = 0;
};

TEST_F(GmReportsTest, ProgressStoresOneRowPerStepInArrivalOrder) {
  // The two L001 steps in separate batches must stay two rows, though they share a name and a
  // player.
  const std::string batch1 =
      R"([{"stepName":"GameStart","stepCount":1,"stepDuration":4,"status":1},)"
      R"({"stepName":"L001","stepCount":2,"stepDuration":70,"status":0}])";
  EXPECT_EQ(Send("/updatePlayerProgress", {{"progress", batch1}}), Json({{"ServerReturnCode", 0}}));
  EXPECT_EQ(
      Send("/updatePlayerProgress",
           {{"progress", R"([{"stepName":"L001","stepCount":1,"stepDuration":33,"status":1}])"}}),
      Json({{"ServerReturnCode", 0}}));
  // An empty batch is valid and adds no row, unlike a progress value that is not a list, which is
  // refused with 3.
  EXPECT_EQ(Send("/updatePlayerProgress", {{"progress", "[]"}})["ServerReturnCode"], 0);

  const Json expected = Json::array({{{"playerId", playerId()},
                                      {"stepName", "GameStart"},
                                      {"stepCount", 1},
                                      {"stepDuration", 4},
                                      {"status", 1}},
                                     {{"playerId", playerId()},
                                      {"stepName", "L001"},
                                      {"stepCount", 2},
                                      {"stepDuration", 70},
                                      {"status", 0}},
                                     {{"playerId", playerId()},
                                      {"stepName", "L001"},
                                      {"stepCount", 1},
                                      {"stepDuration", 33},
                                      {"status", 1}}});
  EXPECT_EQ(service().State()["progress"], expected);
}

TEST_F(GmReportsTest, SessionEntriesAreCountedByIdNeverByContent) {
  const std::string first =
      R"({"impressionDataList":[{"k":"p_100","d":30,"i":"{}"},)"
      R"({"k":"p_130","d":28,"i":"{\"impressionDataList\":[{\"n\":\"NaN\",\"c\":1}]}"}]})";
  // The resend carries both again (the client never saw the answer), a new one, and one made in
  // the same second as the first with the same time: the same content, another id.
  const std::string resend =
      R"({"impressionDataList":[{"k":"p_100","d":30,"i":"{}"},)"
      R"({"k":"p_130","d":28,"i":"{\"impressionDataList\":[{\"n\":\"NaN\",\"c\":1}]}"},)"
      R"({"k":"p_160","d":30,"i":"{}"},{"k":"p_100","d":30,"i":"{}"}]})";
  EXPECT_EQ(Send("/updateSessionData", {{"sessionData", first}, {"entryIds", "a,b"}}),
            Json({{"ServerReturnCode", 0}, {"keys", {"p_100", "p_130"}}}));
  EXPECT_EQ(Send("/updateSessionData",
                 {{"sessionData", resend}, {"entryIds", "a,b,c,d"}})["ServerReturnCode"],
            0);

  const Json sessions = service().State()["sessions"];
  ASSERT_EQ(sessions.size(), 4u) << sessions.dump();
  EXPECT_EQ(sessions[0], Json({{"playerId", playerId()},
                               {"key", "p_100"},
                               {"duration", 30},
                               {"impressionData", "{}"}}));
  EXPECT_EQ(sessions[1]["impressionData"], R"({"impressionDataList":[{"n":"NaN","c":1}]})");
  EXPECT_EQ(sessions[2]["key"], "p_160");
  EXPECT_EQ(sessions[3], sessions[0]);

  // Ids are the player's own; a list that does not match the entries is refused whole.
  const int64_t other = Register("device-b");
  EXPECT_EQ(
      PostOk("/updateSessionData",
             PlayerForm(other, {{"sessionData", first}, {"entryIds", "a,b"}}))["ServerReturnCode"],
      0);
  for (const std::string ids : {"x", "x,y,z", "x,"})
    EXPECT_EQ(PostRefused("/updateSessionData",
                          PlayerForm(other, {{"sessionData", first}, {"entryIds", ids}}), 3),
              Json({{"ServerReturnCode", 3}}))
        << ids;
  EXPECT_EQ(service().State()["sessions"].size(), 6u);
}

TEST_F(GmReportsTest, ProgressBatchWithAKnownIdIsStoredOnce) {
  const std::string batch = R"([{"stepName":"L001","stepCount":1,"stepDuration":9,"status":1}])";
  for (const char* id : {"batch-1", "batch-1", "batch-2", "batch-1"})
    EXPECT_EQ(Send("/updatePlayerProgress", {{"progress", batch}, {"batchId", id}}),
              Json({{"ServerReturnCode", 0}}))
        << id;
  EXPECT_EQ(service().State()["progress"].size(), 2u);
  // Another player's batch of the same id is its own.
  EXPECT_EQ(PostOk("/updatePlayerProgress",
                   PlayerForm(Register("device-b"),
                              {{"progress", batch}, {"batchId", "batch-1"}}))["ServerReturnCode"],
            0);
  EXPECT_EQ(service().State()["progress"].size(), 3u);
  RestartService();
  EXPECT_EQ(Send("/updatePlayerProgress", {{"progress", batch}, {"batchId", "batch-2"}}),
            Json({{"ServerReturnCode", 0}}));
  EXPECT_EQ(service().State()["progress"].size(), 3u) << "ids outlive a restart";
}

TEST_F(GmReportsTest, ProgressFormsPastEightKibAreStored) {
  std::string progress = "[";
  for (int level = 1; level <= 400; ++level)
    progress += (level > 1 ? "," : "") + std::string(R"({"stepName":"L)") +
                std::to_string(1000 + level) + R"(","stepCount":1,"stepDuration":30,"status":1})";
  progress += "]";
  ASSERT_GT(progress.size(), 3u * 8192);
  EXPECT_EQ(Send("/updatePlayerProgress", {{"progress", progress}}),
            Json({{"ServerReturnCode", 0}}));
  EXPECT_EQ(service().State()["progress"].size(), 400u);
}

TEST_F(GmReportsTest, AcknowledgementsKeepTheTextAsSentAndItsKeys) {
  // This form has no player id, and no session entry with these keys was stored in this test:
  // acknowledgements are recorded without being matched to sessions.
  PostOk("/updateSessionDataSuccess", With(Common(), {{"keys", "p_100,p_130"}}));
  PostOk("/updateSessionDataSuccess", With(Common(), {{"keys", "p_160"}}));

  const Json state = service().State();
  // One entry per request here, while acknowledgedKeys splits each text at its commas and joins
  // the results into one list: two texts give three keys.
  EXPECT_EQ(state["acknowledgements"], Json({"p_100,p_130", "p_160"}));
  EXPECT_EQ(state["acknowledgedKeys"], Json({"p_100", "p_130", "p_160"}));
}

TEST_F(GmReportsTest, LegacySessionStoresDurationCountsAndRevenues) {
  // The counts and revenues go out as text and come back as integers. A banner revenue of "0.75"
  // is refused with 3, so the values here are whole numbers.
  EXPECT_EQ(Send("/updateSession", {{"duration", "42"},
                                    {"rewardedWatched", "1"},
                                    {"interstitialWatched", "2"},
                                    {"bannerWatched", "3"},
                                    {"estBannerRevenue", "0"},
                                    {"estInterstitialRevenue", "4"},
                                    {"estRewardedRevenue", "5"}}),
            Json({{"ServerReturnCode", 0}}));
  EXPECT_EQ(service().State()["legacySessions"], Json::array({{{"playerId", playerId()},
                                                               {"duration", 42},
                                                               {"rewardedWatched", 1},
                                                               {"interstitialWatched", 2},
                                                               {"bannerWatched", 3},
                                                               {"estBannerRevenue", 0},
                                                               {"estInterstitialRevenue", 4},
                                                               {"estRewardedRevenue", 5}}}));
}

TEST_F(GmReportsTest, ReportEndpointsStoreTheFormWithoutTheSecretKey) {
  const std::pair<std::string, httplib::Params> reports[] = {
      {"/payment",
       {{"isSubscription", "1"},
        {"receipt", "receipt-1"},
        {"price", "0.99"},
        {"currency", "EUR"},
        {"userInitiated", "1"}}},
      {"/updatePlayerPushAttributes", {{"pushToken", "token-1"}}},
      {"/updatePlayerAbTestAttributes", {{"abTestId", "4"}, {"abTestGroup", "2"}}},
      {"/updatePlayerAdvertiserId", {{"advertiserId", "ad-9"}}},
      {"/updatePlayerAppsFlyerAttributes", {{"conversionData", R"({"media_source":"net"})"}}},
  };
  for (const auto& [endpoint, fields] : reports) {
    EXPECT_EQ(Send(endpoint, fields)["ServerReturnCode"], 0) << endpoint;
    // Unlike sessions and progress, reports keep every form value as text, so gameId is "1001".
    // The comparison is exact: a secretKey left in the stored form would fail it.
    Json expected = {
        {"clientApiVersion", "1.2"}, {"gameId", "1001"}, {"playerId", std::to_string(playerId())}};
    for (const auto& [key, value] : fields)
      expected[key] = value;
    EXPECT_EQ(service().State()["reports"][endpoint], Json::array({expected})) << endpoint;
  }
  const Json performance = {{"deviceModel", "Desk 1"},
                            {"deviceOs", "Linux"},
                            {"qualitySetting", "8"},
                            {"initialFps", "31"},
                            {"finalFps", "58"}};
  // Performance is sent without a player id, so the form starts from Common() and not from
  // PlayerForm.
  httplib::Params form = Common();
  for (const auto& [key, value] : performance.items())
    form.emplace(key, value.get<std::string>());
  EXPECT_EQ(PostOk("/performance", form), Json({{"ServerReturnCode", 0}}));
  Json expected = performance;
  expected["clientApiVersion"] = "1.2";
  expected["gameId"] = "1001";
  EXPECT_EQ(service().State()["reports"]["/performance"], Json::array({expected}));
  // The /updatePlayerAdvertiserId report in the loop has a second effect: besides being stored as
  // a report it sets the advertiser id of the install.
  EXPECT_EQ(service().State()["installs"][0]["advertiserId"], "ad-9")
      << "the install keeps the advertiser id it was last sent";
}

TEST_F(GmReportsTest, InvalidReceiptIsRefusedWithFourAndNotStored) {
  // The literal receipt "invalid" gets the verdict 4. That differs from an empty receipt, which is
  // a malformed field and gets 3.
  const Json answer =
      Send("/payment", {{"isSubscription", "0"}, {"receipt", "invalid"}, {"userInitiated", "1"}});
  EXPECT_EQ(answer, Json({{"ServerReturnCode", 4}}));
  EXPECT_TRUE(service().State()["reports"]["/payment"].empty());
}

TEST_F(GmReportsTest, AttributionAnswerNamesSourceCampaignAdGroupAndCreative) {
  const Json answer =
      Send("/updatePlayerAppsFlyerAttributes",
           {{"conversionData", R"({"af_status":"Non-organic","media_source":"net",)"
                               R"("campaign":"spring","adgroup":"g1","af_ad":"c1"})"}});
  EXPECT_EQ(answer, Json({{"ServerReturnCode", 0},
                          {"refSource", "net"},
                          {"refCampaign", "spring"},
                          {"refAdGroup", "g1"},
                          {"refCreative", "c1"}}));
}

// Attribution is called directly, without a running service. "Organic" as af_status decides the
// source even when media_source is present. af_adset supplies the ad group only when adgroup is
// absent. A null, an empty string or a number yields no key: {"campaign":"","af_ad":5} gives an
// empty object.
TEST(GmAttribution, DerivesEachValueOnlyFromWhatTheDataNames) {
  const std::pair<Json, Json> cases[] = {
      {{{"af_status", "Organic"}}, {{"refSource", "Organic"}}},
      {{{"af_status", "Organic"}, {"media_source", "net"}, {"campaign", nullptr}},
       {{"refSource", "Organic"}}},
      {{{"media_source", "net"}, {"af_adset", "set-2"}},
       {{"refSource", "net"}, {"refAdGroup", "set-2"}}},
      {{{"adgroup", "g1"}, {"af_adset", "set-2"}}, {{"refAdGroup", "g1"}}},
      {{{"campaign", ""}, {"af_ad", 5}}, Json::object()},
      {Json::object(), Json::object()},
  };
  for (const auto& [data, expected] : cases)
    EXPECT_EQ(GmHandlers::Attribution(data), expected) << data.dump();
}

TEST_F(GmReportsTest, StoredReportsSurviveARestart) {
  Send("/updatePlayerPushAttributes", {{"pushToken", "token-1"}});
  Send("/updateSession", {{"duration", "5"}});
  const Json before = Stored();
  RestartService();
  EXPECT_EQ(Stored(), before);
  // Two empty snapshots would also be equal, so this line proves that the report was there to
  // survive.
  EXPECT_EQ(Stored()["reports"]["/updatePlayerPushAttributes"].size(), 1u);
}

TEST_F(GmReportsTest, FieldTextsReachTheDatabaseOnlyAsValues) {
  // Pasted into an SQL string literal, the quote would end the literal and the rest would run as a
  // statement. The text has to come back unchanged instead, and the reports table has to be there
  // to read it from.
  const std::string hostile = "x'); DROP TABLE reports; --";
  EXPECT_EQ(Send("/updatePlayerPushAttributes", {{"pushToken", hostile}})["ServerReturnCode"], 0);
  // The second registration must find the first by the same text, giving equal ids.
  EXPECT_EQ(Register(hostile), Register(hostile));
  const Json state = service().State();
  EXPECT_EQ(state["reports"]["/updatePlayerPushAttributes"][0]["pushToken"], hostile);
  // device-a from SetUp and the one device registered twice above.
  EXPECT_EQ(state["installs"].size(), 2u);
}

}  // namespace
}  // namespace tools
