// Input the service must refuse whole: fields that are not UTF-8 (nothing stored, no exception
// text in the answer), and bytes an older service stored, which the state still shows.
#include <sqlite3.h>

#include "tests/tools/gm-service/GmServiceFixture.h"

namespace tools {
namespace {

using Json = nlohmann::json;

class GmBadInputTest : public GmServiceFixture {
 protected:
  static httplib::Params Replaced(httplib::Params form, const std::string& name,
                                  const std::string& value) {
    form.erase(name);
    form.emplace(name, value);
    return form;
  }
};

TEST_F(GmBadInputTest, FieldsThatAreNotUtf8AreRefusedBeforeAnythingIsStored) {
  const int64_t playerId = Register("device-a");
  const Json before = Stored();
  const std::string player = std::to_string(playerId);
  const std::pair<std::string, httplib::Params> cases[] = {
      {"/initialize", With(HandshakeForm("dev\xff"), {})},
      {"/initialize", Replaced(HandshakeForm("device-b"), "deviceModel", "\xc0\xaf")},
      {"/updatePlayerAdvertiserId", PlayerForm(playerId, {{"advertiserId", "ad\xed\xa0\x80"}})},
      {"/updatePlayerPushAttributes", PlayerForm(playerId, {{"pushToken", "t\xf4\x90\x80\x80"}})},
      {"/updateSessionDataSuccess", With(Common(), {{"keys", std::string("k\x80")}})},
      {"/performance", PlayerForm(playerId, {{"deviceModel", "m\xe2\x82"},
                                             {"deviceOs", "o"},
                                             {"qualitySetting", "7"},
                                             {"initialFps", "30"},
                                             {"finalFps", "55"}})},
      {"/payment",
       PlayerForm(
           playerId,
           {{"receipt", "r"}, {"isSubscription", "0"}, {"userInitiated", "1"}, {"na\xfeme", "x"}})},
  };
  for (const auto& [endpoint, form] : cases) {
    const httplib::Result result = Post(endpoint, form);
    ASSERT_TRUE(result) << endpoint;
    EXPECT_EQ(result->status, 400) << endpoint;
    EXPECT_EQ(Json::parse(result->body, nullptr, false), Json({{"ServerReturnCode", 3}}))
        << endpoint;
    for (const auto& [name, value] : result->headers)
      EXPECT_EQ(name.find("EXCEPTION"), std::string::npos) << endpoint << ": " << value;
  }
  EXPECT_EQ(Stored(), before);
  // Text that is UTF-8 is kept as sent.
  EXPECT_EQ(PostOk("/updatePlayerAdvertiserId",
                   PlayerForm(playerId,
                              {{"advertiserId", "ad-\xc3\xa9\xe2\x82\xac"}}))["ServerReturnCode"],
            0);
  EXPECT_EQ(service().State()["installs"][0]["advertiserId"], "ad-\xc3\xa9\xe2\x82\xac");
}

TEST_F(GmBadInputTest, StateShowsStoredBytesThatAreNotUtf8Replaced) {
  Register("device-a");
  service().Stop();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "UPDATE installs SET device_id = 'dev' || x'ff'", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  RestartService();

  httplib::Client client("127.0.0.1", service().port());
  const httplib::Result state = client.Get("/admin/state");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
  const Json json = Json::parse(state->body, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << state->body;
  EXPECT_EQ(json["installs"][0]["deviceId"], "dev\xef\xbf\xbd");
  EXPECT_EQ(Register("device-b"), json["installs"][0]["playerId"].get<int64_t>() + 1);
}

}  // namespace
}  // namespace tools
