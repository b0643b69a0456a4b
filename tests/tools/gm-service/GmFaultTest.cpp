// Injected faults: what the client sees in each mode, that a faulted request is not handled,
// the share of requests hit, the endpoint filter, and stopping while a request is held.
#include <future>
#include <thread>

#include "tests/tools/gm-service/GmServiceFixture.h"

namespace tools {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// State() and a fault's endpoint list use this short path as the key, without the "/tracker"
// prefix of the served URL.
constexpr const char* Push = "/updatePlayerPushAttributes";

class GmFaultTest : public GmServiceFixture {
 protected:
  void SetUp() override {
    GmServiceFixture::SetUp();
    _playerId = Register("device-a");
  }
  httplib::Result SendPush(std::chrono::milliseconds readTimeout = 5s) {
    return Post(Push, PlayerForm(_playerId, {{"pushToken", "token"}}), readTimeout);
  }
  httplib::Result SendPayment() {
    return Post(
        "/payment",
        PlayerForm(_playerId, {{"isSubscription", "0"}, {"receipt", "r"}, {"userInitiated", "1"}}));
  }
  size_t StoredPushes() { return service().State()["reports"][Push].size(); }
  int64_t Requests(const std::string& endpoint) {
    return service().State()["requests"][endpoint].get<int64_t>();
  }
  static Fault MakeFault(std::string mode, double share = 1.0, uint64_t seed = 1) {
    Fault fault;
    fault.mode = std::move(mode);
    fault.share = share;
    fault.seed = seed;
    return fault;
  }
  // Which of `count` pushes were hit by a "code" fault.
  std::vector<bool> HitPattern(int count) {
    std::vector<bool> hits;
    for (int i = 0; i < count; ++i) {
      const httplib::Result result = SendPush();
      hits.push_back(result && Json::parse(result->body)["ServerReturnCode"] != 0);
    }
    return hits;
  }

 private:
  int64_t _playerId = 0;
};

TEST_F(GmFaultTest, EachModeGivesTheClientItsFailureAndHandlesNothing) {
  struct Case {
    std::string mode;
    std::function<void(const httplib::Result&)> check;
  };
  const Case cases[] = {
      {"error500",
       [](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 500);
       }},
      {"garbage",
       [](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 200);
         EXPECT_TRUE(Json::parse(r->body, nullptr, false).is_discarded()) << r->body;
       }},
      {"code",
       [](const httplib::Result& r) {
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 200);
         EXPECT_EQ(Json::parse(r->body), Json({{"ServerReturnCode", 7}}));
       }},
      {"refuse",
       [](const httplib::Result& r) {
         ASSERT_FALSE(r) << "answered " << r->status;
         EXPECT_EQ(r.error(), httplib::Error::Read) << "closed without a byte of answer";
       }},
  };
  int64_t sent = Requests(Push);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Fault fault = MakeFault(c.mode);
    fault.serverReturnCode = 7;
    service().SetFault(fault);
    c.check(SendPush());
    EXPECT_EQ(StoredPushes(), 0u);
    EXPECT_EQ(Requests(Push), ++sent) << "faulted requests are counted";
  }
  service().ClearFault();
  EXPECT_TRUE(SendPush());
  EXPECT_EQ(StoredPushes(), 1u) << "cleared: handled again";
}

TEST_F(GmFaultTest, TimeoutNeverAnswersAndNothingIsHandled) {
  service().SetFault(MakeFault("timeout"));
  const httplib::Result result = SendPush(100ms);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error(), httplib::Error::Read);
  EXPECT_EQ(Requests(Push), 1);
  EXPECT_EQ(StoredPushes(), 0u);
}

TEST_F(GmFaultTest, TimeoutLetsGoOfARequestWhoseClientGaveUp) {
  service().SetFault(MakeFault("timeout"));
  // More abandoned requests than the service has threads: held for good, the later ones and
  // the final request would never be served.
  std::vector<std::future<httplib::Result>> abandoned;
  for (int i = 0; i < 24; ++i)
    abandoned.push_back(std::async(std::launch::async, [this] { return SendPush(100ms); }));
  for (auto& request : abandoned)
    EXPECT_FALSE(request.get());
  service().ClearFault();
  const httplib::Result served = SendPush(3s);
  ASSERT_TRUE(served) << httplib::to_string(served.error());
  EXPECT_EQ(Json::parse(served->body)["ServerReturnCode"], 0);
  EXPECT_EQ(StoredPushes(), 1u);
}

TEST_F(GmFaultTest, StopReturnsWhileATimeoutHoldsARequest) {
  service().SetFault(MakeFault("timeout"));
  auto pending = std::async(std::launch::async, [this] { return SendPush(10s); });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (Requests(Push) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(Requests(Push), 1);

  service().Stop();
  EXPECT_FALSE(service().running());
  ASSERT_EQ(pending.wait_for(5s), std::future_status::ready) << "the client was let go";
  EXPECT_FALSE(pending.get()) << "closed without an answer";
  EXPECT_EQ(StoredPushes(), 0u);
}

TEST_F(GmFaultTest, DelayAnswersLateAndHandlesOnlyForAClientStillWaiting) {
  Fault fault = MakeFault("delay");
  fault.delayMs = 150;
  service().SetFault(fault);

  const httplib::Result impatient = SendPush(30ms);
  EXPECT_FALSE(impatient) << "the answer is not there within 30 ms";
  std::this_thread::sleep_for(200ms);  // past the delay of the abandoned request
  EXPECT_EQ(StoredPushes(), 0u) << "its client had gone";

  const httplib::Result patient = SendPush(2s);
  ASSERT_TRUE(patient);
  EXPECT_EQ(Json::parse(patient->body)["ServerReturnCode"], 0);
  EXPECT_EQ(StoredPushes(), 1u);
  EXPECT_EQ(Requests(Push), 2);
}

TEST_F(GmFaultTest, ShareHitsAboutThatPartOfRequestsTheSameWayForTheSameSeed) {
  Fault fault = MakeFault("code", 0.5, 42);
  service().SetFault(fault);
  const std::vector<bool> first = HitPattern(40);
  service().SetFault(fault);
  const std::vector<bool> again = HitPattern(40);
  service().SetFault(MakeFault("code", 0.5, 43));
  const std::vector<bool> otherSeed = HitPattern(40);

  const auto hits = std::count(first.begin(), first.end(), true);
  EXPECT_GE(hits, 12);
  EXPECT_LE(hits, 28);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, otherSeed);
  const auto handled = std::count(first.begin(), first.end(), false) * 2 +
                       std::count(otherSeed.begin(), otherSeed.end(), false);
  EXPECT_EQ(StoredPushes(), size_t(handled));

  service().SetFault(MakeFault("code", 0.0));
  EXPECT_EQ(HitPattern(10), std::vector<bool>(10, false));
}

TEST_F(GmFaultTest, EndpointFilterLeavesOtherEndpointsAlone) {
  Fault fault = MakeFault("code");
  fault.serverReturnCode = -1;
  fault.endpoints = {"/payment"};
  service().SetFault(fault);

  const httplib::Result payment = SendPayment();
  ASSERT_TRUE(payment);
  EXPECT_EQ(Json::parse(payment->body), Json({{"ServerReturnCode", -1}}));
  const httplib::Result push = SendPush();
  ASSERT_TRUE(push);
  EXPECT_EQ(Json::parse(push->body), Json({{"ServerReturnCode", 0}}));
  EXPECT_TRUE(service().State()["reports"]["/payment"].empty());
  EXPECT_EQ(StoredPushes(), 1u);
}

TEST_F(GmFaultTest, AdminEndpointsSetFaultsAndShowTheState) {
  httplib::Client admin("127.0.0.1", service().port());
  const auto postFault = [&](const std::string& body) {
    return admin.Post("/admin/fault", body, "application/json");
  };
  auto result = postFault(
      R"({"mode":"code","serverReturnCode":9,"endpoints":["/updatePlayerPushAttributes"]})");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(Json::parse(SendPush()->body), Json({{"ServerReturnCode", 9}}));

  const std::pair<std::string, std::string> refused[] = {
      {"not json", "fault must be a JSON object"},
      {R"({"mode":"boom"})",
       "fault \"mode\" must be one of none, refuse, delay, error500, timeout, garbage, code"},
  };
  for (const auto& [body, error] : refused) {
    result = postFault(body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_EQ(Json::parse(result->body), Json({{"error", error}}));
  }
  EXPECT_EQ(Json::parse(SendPush()->body)["ServerReturnCode"], 9)
      << "a refused fault changes nothing";

  ASSERT_TRUE(postFault(R"({"mode":"none"})"));
  EXPECT_EQ(Json::parse(SendPush()->body)["ServerReturnCode"], 0);

  const auto state = admin.Get("/admin/state");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
  EXPECT_EQ(Json::parse(state->body), service().State());
  // Three pushes were sent: two answered with 9 and one after the fault was cleared. Admin calls
  // do not add to this count.
  EXPECT_EQ(Json::parse(state->body)["requests"][Push], 3);
}

}  // namespace
}  // namespace tools
