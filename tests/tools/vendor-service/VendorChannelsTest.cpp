// The engine analytics, Facebook and AppsFlyer endpoints' answers, every channel keeping an
// event once per UUID across repeated posts and a restart, and what GET /_held shows.
#include <functional>

#include "tests/tools/vendor-service/VendorServiceFixture.h"

namespace tools {
namespace {

using Json = nlohmann::json;

class VendorChannelsTest : public VendorServiceFixture {};

Json FbWith(Json entry, const Json& more) {
  entry.update(more);
  return entry;
}

TEST_F(VendorChannelsTest, EveryChannelKeepsAnEventOncePerUuidAndCountsTheRepeats) {
  struct ChannelCase {
    std::string channel;
    std::string uuidField;
    std::function<httplib::Result(VendorChannelsTest&, const std::vector<std::string>&)> post;
  };
  const ChannelCase channels[] = {
      {"gameanalytics", "event_uuid",
       [](VendorChannelsTest& t, const std::vector<std::string>& uuids) {
         Json events = Json::array();
         for (const std::string& uuid : uuids)
           events.push_back(GaEvent(uuid));
         return t.PostGaEvents(events);
       }},
      {"engineanalytics", "eventUUID",
       [](VendorChannelsTest& t, const std::vector<std::string>& uuids) {
         Json events = Json::array();
         for (const std::string& uuid : uuids)
           events.push_back(EngineEvent(uuid));
         return t.PostEngine(events);
       }},
      {"facebook", "_event_uuid",
       [](VendorChannelsTest& t, const std::vector<std::string>& uuids) {
         Json entries = Json::array();
         for (const std::string& uuid : uuids)
           entries.push_back(FacebookEntry(uuid));
         return t.PostFacebook(entries);
       }},
      {"appsflyer", "af_customer_event_id",
       [](VendorChannelsTest& t, const std::vector<std::string>& uuids) {
         for (size_t i = 0; i + 1 < uuids.size(); ++i)  // one event per request
           EXPECT_EQ(t.PostAppsFlyer(AppsFlyerEvent(uuids[i]).dump())->status, 200);
         return t.PostAppsFlyer(AppsFlyerEvent(uuids.back()).dump());
       }},
  };
  const std::vector<std::vector<std::string>> posts = {{"a", "b"}, {"b", "c"}, {"a"}};
  for (const ChannelCase& c : channels) {
    SCOPED_TRACE(c.channel);
    for (const auto& uuids : posts) {
      const httplib::Result result = c.post(*this, uuids);
      ASSERT_TRUE(result);
      EXPECT_LT(result->status, 300) << result->body;
    }
    RestartService();
    const httplib::Result again = c.post(*this, {"c", "d"});
    ASSERT_TRUE(again);
    EXPECT_EQ(HeldUuids(c.channel, c.uuidField), (std::vector<std::string>{"a", "b", "c", "d"}));
    const Json held = service().Held();
    EXPECT_EQ(held["received"][c.channel], 7);
    EXPECT_EQ(held["duplicates"][c.channel], 3);
  }
}

TEST_F(VendorChannelsTest, EngineAnalyticsNamesInvalidEventsAndStoresTheRest) {
  Json noName = EngineEvent("e-2");
  noName.erase("eventName");
  Json badTime = EngineEvent("e-3");
  badTime["eventTimestamp"] = "2026-12-31T12:00:00Z";
  const httplib::Result mixed = PostEngine({EngineEvent("e-1"), noName, badTime});
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->status, 400);
  const Json errors = Json::parse(mixed->body)["errors"];
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0]["eventUUID"], "e-2");
  EXPECT_EQ(errors[1]["eventUUID"], "e-3");
  EXPECT_EQ(HeldUuids("engineanalytics", "eventUUID"), std::vector<std::string>{"e-1"});

  const httplib::Result received = PostEngine({EngineEvent("e-4")});
  ASSERT_TRUE(received);
  EXPECT_EQ(received->status, 204);
  EXPECT_TRUE(received->body.empty());
  const httplib::Result unknown = PostEngine({EngineEvent("e-5")}, "other-project");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(HeldUuids("engineanalytics", "eventUUID"), (std::vector<std::string>{"e-1", "e-4"}));
}

TEST_F(VendorChannelsTest, FacebookAnswersBadTokensWith190AndBadParametersWith100) {
  struct FbCase {
    std::string name;
    Json entries;
    httplib::Params changes;
    int code;  // 0: success
    Json invalid;
    std::vector<std::string> stored;
  };
  const std::string fortyOne(41, 'n');
  const FbCase cases[] = {
      {"valid",
       {FacebookEntry("f-1"), FacebookEntry("f-2", "fb_mobile_activate_app")},
       {},
       0,
       nullptr,
       {"f-1", "f-2"}},
      {"wrong token", {FacebookEntry("f-3")}, {{"access_token", "stolen"}}, 190, nullptr, {}},
      {"other event", {FacebookEntry("f-4")}, {{"event", "MOBILE_APP_INSTALL"}}, 100, nullptr, {}},
      {"flag", {FacebookEntry("f-5")}, {{"advertiser_tracking_enabled", "yes"}}, 100, nullptr, {}},
      {"not an array", Json::object(), {}, 100, nullptr, {}},
      {"bad names and keys",
       {FacebookEntry("f-6"), FacebookEntry("f-7", fortyOne), FacebookEntry("f-8", "-dash"),
        FbWith(FacebookEntry("f-9"), {{"bad key!", 1}}),
        FbWith(FacebookEntry("f-10"), {{"list", Json::array()}}),
        FacebookEntry("f-11", std::string(40, 'k'))},
       {},
       100,
       {"f-7", "f-8", "f-9", "f-10"},
       {"f-6", "f-11"}},
  };
  std::vector<std::string> stored;
  for (const FbCase& c : cases) {
    SCOPED_TRACE(c.name);
    const httplib::Result result = PostFacebook(c.entries, c.changes);
    ASSERT_TRUE(result);
    const Json answer = Json::parse(result->body);
    if (c.code == 0) {
      EXPECT_EQ(result->status, 200);
      EXPECT_EQ(answer, Json({{"success", true}}));
    } else {
      EXPECT_EQ(result->status, 400);
      EXPECT_EQ(answer["error"]["code"], c.code);
      EXPECT_EQ(answer["error"]["type"], "OAuthException");
      if (c.code == 190) {
        EXPECT_EQ(answer["error"]["message"], "Invalid OAuth access token.");
      }
      if (c.invalid.is_null()) {
        EXPECT_FALSE(answer["error"].contains("error_data"));
      } else {
        EXPECT_EQ(answer["error"]["error_data"]["invalid_event_uuids"], c.invalid);
      }
    }
    stored.insert(stored.end(), c.stored.begin(), c.stored.end());
    EXPECT_EQ(HeldUuids("facebook", "_event_uuid"), stored);
  }
}

TEST_F(VendorChannelsTest, AppsFlyerChecksKeySizeAndOneEventPerRequest) {
  Json noId = AppsFlyerEvent("x-3");
  noId.erase("appsflyer_id");
  Json badId = AppsFlyerEvent("x-4");
  badId["appsflyer_id"] = "12345";
  Json objectValue = AppsFlyerEvent("x-5");
  objectValue["eventValue"] = Json::object();
  Json big = AppsFlyerEvent("x-6");
  big["eventValue"] = std::string(1024, 'v');
  struct AfCase {
    std::string body;
    std::optional<std::string> key;  // nothing: no authentication header
    int status;
    std::string text;
  };
  const AfCase cases[] = {
      {AppsFlyerEvent("x-1").dump(), config().devKey, 200, "OK"},
      {AppsFlyerEvent("x-2").dump(), std::nullopt, 401, "Unauthorized"},
      {AppsFlyerEvent("x-2").dump(), "WrongKeyWrongKeyWrongK", 400, "Failed to Authenticate"},
      {noId.dump(), config().devKey, 400, "appsflyer_id is a mandatory field"},
      {badId.dump(), config().devKey, 400, "Bad request"},
      {objectValue.dump(), config().devKey, 400, "Bad request"},
      {big.dump(), config().devKey, 400, "Bad request"},
      {Json::array({AppsFlyerEvent("x-7"), AppsFlyerEvent("x-8")}).dump(), config().devKey, 400,
       "Payload is missing or failed to parse"},
      {"", config().devKey, 400, "Payload is missing or failed to parse"},
  };
  for (const AfCase& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 80));
    const httplib::Result result =
        c.key ? PostAppsFlyer(c.body, *c.key)
              : Client().Post("/inappevent/" + config().appsFlyerAppId, c.body, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(result->body, c.text);
  }
  EXPECT_EQ(HeldUuids("appsflyer", "af_customer_event_id"), std::vector<std::string>{"x-1"});
  EXPECT_EQ(config().devKey.size(), 22u);
}

TEST_F(VendorChannelsTest, InstallDataServesEachDeviceItsKindOrganicByDefault) {
  httplib::Client client = Client();
  const auto control = [&](const std::string& device, const std::string& kind) {
    return client.Post("/_control/install", Json{{"device_id", device}, {"kind", kind}}.dump(),
                       "application/json");
  };
  ASSERT_EQ(control("1798700000001-0000002", "nonorganic")->status, 200);
  ASSERT_EQ(control("1798700000001-0000003", "missing")->status, 200);
  EXPECT_EQ(control("1798700000001-0000004", "paid")->status, 400);

  const auto lookup = [&](const std::string& device, const std::string& key = config().devKey) {
    return client.Get("/install_data/v4.0/" + config().appsFlyerAppId,
                      httplib::Params{{"devkey", key}, {"device_id", device}}, httplib::Headers{});
  };
  const auto organic = lookup("1798700000001-0000001");
  ASSERT_TRUE(organic);
  EXPECT_EQ(organic->status, 200);
  EXPECT_EQ(Json::parse(organic->body), Json({{"af_status", "Organic"},
                                              {"af_message", "organic install"},
                                              {"install_time", "2021-08-23 06:59:51.194"}}));
  const auto paid = lookup("1798700000001-0000002");
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->status, 200);
  const Json payload = Json::parse(paid->body);
  EXPECT_EQ(payload.size(), 33u);
  EXPECT_EQ(payload["af_status"], "Non-organic");
  EXPECT_EQ(payload["media_source"], "liazkam");
  EXPECT_EQ(payload["iscache"], true);
  EXPECT_TRUE(payload["af_sub5"].is_null());
  EXPECT_TRUE(payload.contains("af_sub5"));
  EXPECT_FALSE(payload.contains("is_first_launch"));
  const auto missing = lookup("1798700000001-0000003");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(Json::parse(missing->body),
            Json({{"error_reason", "Attribution data for this AppsFlyer ID is not available"},
                  {"status_code", 404}}));
  const auto wrongKey = lookup("1798700000001-0000001", "NotTheKey");
  ASSERT_TRUE(wrongKey);
  EXPECT_EQ(wrongKey->status, 401);
  EXPECT_EQ(service().Held()["installs"],
            Json({{"1798700000001-0000002", "nonorganic"}, {"1798700000001-0000003", "missing"}}));
}

TEST_F(VendorChannelsTest, HeldShowsWhatEachChannelStoredAsReceivedOverHttp) {
  const Json gaEvent = GaEvent("g-1", {{"category", "design"}, {"event_id", "shop:open"}});
  ASSERT_EQ(PostGaEvents(Json::array({gaEvent, GaEvent("g-2")}))->status, 200);
  ASSERT_EQ(PostEngine({EngineEvent("e-1")})->status, 204);
  ASSERT_EQ(PostFacebook(Json::array({FacebookEntry("f-1")}))->status, 200);
  ASSERT_EQ(PostAppsFlyer(AppsFlyerEvent("a-1").dump())->status, 200);
  ASSERT_EQ(PostAppsFlyer(AppsFlyerEvent("a-1").dump())->status, 200);

  const httplib::Result result = Client().Get("/_held");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  const Json held = Json::parse(result->body);
  EXPECT_EQ(held, service().Held());
  EXPECT_EQ(held["gameanalytics"], Json::array({gaEvent, GaEvent("g-2")})) << "in arrival order";
  EXPECT_EQ(held["engineanalytics"], Json::array({EngineEvent("e-1")}));
  EXPECT_EQ(held["facebook"], Json::array({FacebookEntry("f-1")}));
  EXPECT_EQ(held["appsflyer"], Json::array({AppsFlyerEvent("a-1")}));
  EXPECT_EQ(
      held["received"],
      Json({{"gameanalytics", 2}, {"engineanalytics", 1}, {"facebook", 1}, {"appsflyer", 2}}));
  EXPECT_EQ(
      held["duplicates"],
      Json({{"gameanalytics", 0}, {"engineanalytics", 0}, {"facebook", 0}, {"appsflyer", 1}}));
  EXPECT_EQ(held["installs"], Json::object());
  EXPECT_EQ(held["requests"]["/appsflyer/inappevent"], 2);
}

}  // namespace
}  // namespace tools
