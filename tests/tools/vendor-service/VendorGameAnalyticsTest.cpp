// GameAnalytics: the signature over the bytes as received (the protocol sheet's vectors), the
// validation of each event, and the body-size limits.
#include "tests/tools/vendor-service/VendorServiceFixture.h"

namespace tools {
namespace {

using Json = nlohmann::json;

std::string GaFromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

class VendorGameAnalyticsTest : public VendorServiceFixture {};

TEST_F(VendorGameAnalyticsTest, TheSandboxVectorsAreAcceptedAndAChangedByteIsRefused) {
  struct GaVector {
    std::string endpoint;
    std::string bytes;
    bool gzip;
    std::string authorization;
    int status;  // with the listed signature: past the check, answered by the body
  };
  const GaVector vectors[] = {
      {"events", R"(["test":"test"])", false, "CRHcP781r9r7DXx18ZhRQTWPdSMoP3KSZFFsguXb1Xc=", 400},
      {"events", "[]", false, "BvRPkIqao98oRNnPIsPRbAL/pkdCDlrBkbmv8OHAFoE=", 200},
      {"init", R"({"platform":"linux","os_version":"linux 6.1.0","sdk_version":"rest api v2"})",
       false, "m1A9v4pzIM/woRHKaEVJY4rGipnHjS8c1tIWMnQ1EC0=", 200},
      {"init",
       GaFromHex("1f8b0800000000000003ab562ac8492c49cb2fca55b252cac9cc2bad50d251ca2f8e2f4b2d2acecc"
                 "cf83092a98e919ea1900a58a53b291e48a528b4b14120b3215ca8c946a0197103b114b000000"),
       true, "IS89DEJ8CfzzOxigIDTQDwlJHmyYSeREgqtIJ/B6u1I=", 200},
  };
  for (const GaVector& v : vectors) {
    SCOPED_TRACE(v.bytes);
    if (v.gzip) {
      EXPECT_EQ(v.bytes.size(), 78u);
    }
    const httplib::Result accepted = PostGa(v.endpoint, v.bytes, v.authorization, v.gzip);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, v.status) << accepted->body;
    if (v.endpoint == "init" && v.status == 200) {
      const Json init = Json::parse(accepted->body);
      EXPECT_EQ(init["enabled"], true);
      EXPECT_TRUE(init["server_ts"].is_number_integer());
      EXPECT_EQ(init["flags"], Json::array());
    }
    std::string changed = v.bytes;
    changed[changed.size() / 2] ^= 0x01;
    const httplib::Result refused = PostGa(v.endpoint, changed, v.authorization, v.gzip);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_TRUE(Json::parse(refused->body).contains("error"));
  }
  const httplib::Result otherGame =
      Client().Post("/v2/0123456789abcdef0123456789abcdef/events",
                    {{"Authorization", "BvRPkIqao98oRNnPIsPRbAL/pkdCDlrBkbmv8OHAFoE="}}, "[]",
                    "application/json");
  ASSERT_TRUE(otherGame);
  EXPECT_EQ(otherGame->status, 401) << "an unknown game key";
}

TEST_F(VendorGameAnalyticsTest, FailingEventsAreNamedWithTheirErrorsAndTheValidOnesStored) {
  struct GaCase {
    Json fields;
    std::vector<std::pair<std::string, std::string>> errors;  // type, path; none: valid
  };
  const std::string longText(65, 'm');
  const GaCase cases[] = {
      {Json::object(), {}},
      {{{"category", "session_end"}, {"length", 300}}, {}},
      {{{"category", "design"}, {"event_id", "level:1:boss:phase(2):win!"}, {"value", 2.5}}, {}},
      {{{"category", "business"},
        {"event_id", "gems:pack_small"},
        {"currency", "USD"},
        {"amount", 199},
        {"transaction_num", 1}},
       {}},
      {{{"category", "progression"}, {"event_id", "Complete:world1:level3"}, {"score", 70}}, {}},
      {{{"category", "resource"}, {"event_id", "Sink:coins:shop:hat"}, {"amount", 25}}, {}},
      {{{"category", "error"}, {"severity", "warning"}, {"message", "low memory"}}, {}},
      {{{"v", 3}}, {{"out_of_range", "/v"}}},
      {{{"client_ts", "1798700000"}}, {{"invalid_type", "/client_ts"}}},
      {{{"os_version", "linux"}, {"platform", "amiga"}},
       {{"pattern_mismatch", "/os_version"}, {"not_allowed", "/platform"}}},
      {{{"manufacturer", longText}}, {{"too_long", "/manufacturer"}}},
      {{{"session_id", "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"}, {"session_num", 0}},
       {{"pattern_mismatch", "/session_id"}, {"out_of_range", "/session_num"}}},
      {{{"connection_type", "5g"}}, {{"not_allowed", "/connection_type"}}},
      {{{"category", "ad"}}, {{"not_allowed", "/category"}}},
      {{{"category", "session_end"}}, {{"missing_field", "/length"}}},
      {{{"category", "design"}, {"event_id", "a:b:c:d:e:f"}}, {{"pattern_mismatch", "/event_id"}}},
      {{{"category", "business"},
        {"event_id", "gems:pack"},
        {"currency", "usd"},
        {"transaction_num", 1}},
       {{"pattern_mismatch", "/currency"}, {"missing_field", "/amount"}}},
      {{{"category", "progression"}, {"event_id", "Begin:world1"}},
       {{"pattern_mismatch", "/event_id"}}},
      {{{"category", "resource"}, {"event_id", "Sink:gold coins:shop:hat"}, {"amount", 1}},
       {{"pattern_mismatch", "/event_id"}}},
      {{{"category", "error"}, {"severity", "fatal"}, {"message", std::string(8193, 'x')}},
       {{"not_allowed", "/severity"}, {"too_long", "/message"}}},
  };
  Json batch = Json::array();
  for (size_t i = 0; i < std::size(cases); ++i)
    batch.push_back(GaEvent("uuid-" + std::to_string(i), cases[i].fields));
  const httplib::Result result = PostGaEvents(batch);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  const Json failing = Json::parse(result->body);
  ASSERT_TRUE(failing.is_array());

  std::vector<std::string> valid;
  size_t named = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string uuid = "uuid-" + std::to_string(i);
    SCOPED_TRACE(uuid + " " + cases[i].fields.dump().substr(0, 120));
    const auto entry = std::find_if(failing.begin(), failing.end(), [&](const Json& f) {
      return f["event"]["event_uuid"] == uuid;
    });
    if (cases[i].errors.empty()) {
      EXPECT_EQ(entry, failing.end()) << "a valid event is not named";
      valid.push_back(uuid);
      continue;
    }
    ASSERT_NE(entry, failing.end());
    ++named;
    EXPECT_EQ((*entry)["event"], batch[i]) << "the event as received";
    Json expected = Json::array();
    for (const auto& [type, path] : cases[i].errors)
      expected.push_back({{"error_type", type}, {"path", path}});
    EXPECT_EQ((*entry)["errors"], expected);
  }
  EXPECT_EQ(failing.size(), named);
  EXPECT_EQ(HeldUuids("gameanalytics", "event_uuid"), valid);
  EXPECT_EQ(service().Held()["received"]["gameanalytics"], valid.size());
}

TEST_F(VendorGameAnalyticsTest, BodiesThatAreNotAnArrayOfEventsNameNoEvent) {
  const std::pair<std::string, bool> bodies[] = {
      {"not json", false},
      {R"({"events":[]})", false},
      {"\x1f\x8b garbage", true},
      {std::string(100000, '[') + std::string(100000, ']'), false},  // nested past any event
  };
  for (const auto& [bytes, gzip] : bodies) {
    SCOPED_TRACE(bytes.substr(0, 40));
    const httplib::Result result = PostGa("events", bytes, Sign(bytes), gzip);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_TRUE(Json::parse(result->body).contains("error")) << result->body;
  }
}

TEST_F(VendorGameAnalyticsTest, LargeBodiesAre413AndOverTwoMillionBytesGetNoAnswer) {
  struct GaSize {
    size_t bytes;
    bool chunked;
    int status;  // 0: the connection is closed without an answer
  };
  const GaSize sizes[] = {{1000000, false, 200}, {1000001, false, 413}, {2000000, false, 413},
                          {2000001, false, 0},   {1500000, true, 413},  {2500000, true, 0}};
  for (const GaSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.bytes) + (size.chunked ? " chunked" : ""));
    const std::string body = "[" + std::string(size.bytes - 2, ' ') + "]";
    httplib::Client client = Client();
    const httplib::Headers headers = {{"Authorization", Sign(body)}};
    const std::string path = "/v2/" + config().gameKey + "/events";
    const httplib::Result result =
        size.chunked ? client.Post(
                           path, headers,
                           [&](size_t offset, httplib::DataSink& sink) {
                             const size_t piece = std::min<size_t>(65536, body.size() - offset);
                             sink.write(body.data() + offset, piece);
                             if (offset + piece == body.size())
                               sink.done();
                             return true;
                           },
                           "application/json")
                     : client.Post(path, headers, body, "application/json");
    if (size.status == 0) {
      EXPECT_FALSE(result) << "answered " << result->status;
      continue;
    }
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, size.status);
  }
}

}  // namespace
}  // namespace tools
