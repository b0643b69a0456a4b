// Faults through the shared injector: what each mode gives the client, that a faulted request
// stores nothing but is counted, the endpoint filter, and the fault's JSON for this stand-in.
#include <functional>

#include "tests/tools/vendor-service/VendorServiceFixture.h"

namespace tools {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

class VendorFaultTest : public VendorServiceFixture {
 protected:
  httplib::Result SetFaultJson(const std::string& body) {
    return Client().Post("/admin/fault", body, "application/json");
  }
  httplib::Result SendOneEvent(const std::string& uuid) {
    return PostGaEvents(Json::array({GaEvent(uuid)}));
  }
};

TEST_F(VendorFaultTest, EachModeGivesTheClientItsFailureAndStoresNothing) {
  struct VendorFaultCase {
    std::string fault;
    std::function<void(const httplib::Result&)> check;
    bool stored;
  };
  const auto status = [](int expected) {
    return [expected](const httplib::Result& r) {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, expected);
      EXPECT_FALSE(r->has_header("Retry-After"));
    };
  };
  const VendorFaultCase cases[] = {
      {R"({"mode":"refuse"})",
       [](const httplib::Result& r) {
         ASSERT_FALSE(r) << "answered " << r->status;
         EXPECT_EQ(r.error(), httplib::Error::Read);
       },
       false},
      {R"({"mode":"error500"})", status(500), false},
      {R"({"mode":"status","status":413})", status(413), false},
      {R"({"mode":"status","status":401})", status(401), false},
      {R"({"mode":"status","status":429,"retryAfter":7})",
       [](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 429);
         EXPECT_EQ(r->get_header_value("Retry-After"), "7");
       },
       false},
      {R"({"mode":"garbage"})",
       [](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 200);
         EXPECT_TRUE(Json::parse(r->body, nullptr, false).is_discarded()) << r->body;
       },
       false},
      {R"({"mode":"delay","delayMs":50})", status(200), true},
      {R"({"mode":"none"})", status(200), true},
  };
  int sent = 0;
  std::vector<std::string> stored;
  for (const VendorFaultCase& c : cases) {
    SCOPED_TRACE(c.fault);
    const httplib::Result set = SetFaultJson(c.fault);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->status, 200) << set->body;
    const std::string uuid = "fault-" + std::to_string(sent++);
    c.check(SendOneEvent(uuid));
    if (c.stored)
      stored.push_back(uuid);
    EXPECT_EQ(HeldUuids("gameanalytics", "event_uuid"), stored);
    EXPECT_EQ(service().Held()["requests"]["/gameanalytics/events"], sent);
  }
}

TEST_F(VendorFaultTest, TimeoutHoldsTheRequestAndStopLetsItGo) {
  Fault fault;
  fault.mode = "timeout";
  service().SetFault(fault);
  const httplib::Result result =
      Client(100ms).Post("/inappevent/" + config().appsFlyerAppId,
                         httplib::Headers{{"authentication", config().devKey}},
                         AppsFlyerEvent("t-1").dump(), "application/json");
  EXPECT_FALSE(result);
  service().Stop();
  EXPECT_FALSE(service().running());
  EXPECT_TRUE(service().Held()["appsflyer"].empty());
}

TEST_F(VendorFaultTest, EndpointFilterLeavesOtherEndpointsAlone) {
  ASSERT_EQ(SetFaultJson(R"({"mode":"error500","endpoints":["/appsflyer/inappevent"]})")->status,
            200);
  EXPECT_EQ(PostAppsFlyer(AppsFlyerEvent("a-1").dump())->status, 500);
  EXPECT_EQ(SendOneEvent("g-1")->status, 200);
  EXPECT_EQ(PostEngine({EngineEvent("e-1")})->status, 204);
  EXPECT_TRUE(service().Held()["appsflyer"].empty());
  EXPECT_EQ(service().Held()["requests"]["/appsflyer/inappevent"], 1);
}

TEST_F(VendorFaultTest, AdminRefusesFaultsThisStandInDoesNotTake) {
  const std::pair<std::string, std::string> refused[] = {
      {"not json", "fault must be a JSON object"},
      {R"({"mode":"code"})",
       "fault \"mode\" must be one of none, refuse, delay, error500, timeout, garbage, status"},
      {R"({"mode":"status","serverReturnCode":3})", "unknown fault field \"serverReturnCode\""},
      {R"({"mode":"status","status":302})",
       "fault \"status\" must be an HTTP status from 400 to 599"},
      {R"({"mode":"status","status":429,"retryAfter":-1})",
       "fault \"retryAfter\" must be an integer from 0 to 86400"},
      {R"({"mode":"refuse","endpoints":["/v2/init"]})",
       "unknown endpoint \"/v2/init\" in fault \"endpoints\""},
      {R"({"mode":"refuse","endpoints":"/facebook/activities"})",
       "fault \"endpoints\" must be a list of paths such as \"/gameanalytics/init\""},
  };
  for (const auto& [body, error] : refused) {
    SCOPED_TRACE(body);
    const httplib::Result result = SetFaultJson(body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_EQ(Json::parse(result->body), Json({{"error", error}}));
  }
  EXPECT_EQ(SendOneEvent("after")->status, 200) << "a refused fault changes nothing";
}

}  // namespace
}  // namespace tools
