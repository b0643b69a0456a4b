// The custom event's text is written without a JSON tree; these pin it to the bytes the tree of
// the same fields dumps to, which is what the service has always been sent.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "sdk/core/UtcTimestamp.h"
#include "sdk/engineanalytics/EngineAnalyticsClient.h"
#include "tests/sdk/support/MemoryEventQueue.h"
#include "tests/support/TempDir.h"

namespace {

using EaPinTree = nlohmann::ordered_json;

constexpr int64_t kEaPinNowMs = 1798718400250;

// The fields as a tree, each value assigned by key in order as the service's events were built.
std::string EaPinExpected(const sdk::EngineAnalyticsClient& client, const std::string& name,
                          const sdk::EventParams& parameters) {
  EaPinTree params = EaPinTree::object();
  for (const auto& [key, value] : parameters) {
    if (const bool* flag = std::get_if<bool>(&value))
      params[key] = *flag;
    else if (const int64_t* whole = std::get_if<int64_t>(&value))
      params[key] = *whole;
    else if (const double* real = std::get_if<double>(&value))
      params[key] = *real;
    else if (const std::string* text = std::get_if<std::string>(&value))
      params[key] = *text;
  }
  const EaPinTree event = {{"eventName", name},
                           {"userID", client.UserId()},
                           {"sessionID", client.SessionId()},
                           {"eventTimestamp", "2026-12-31 12:00:00.250"},
                           {"eventParams", std::move(params)}};
  return event.dump();
}

struct EaPinCase {
  const char* what;
  std::string name;
  sdk::EventParams parameters;
};

void PrintTo(const EaPinCase& c, std::ostream* os) {
  *os << c.what;
}

class EngineAnalyticsPayloadTest : public ::testing::TestWithParam<EaPinCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(opened); }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  sc::test::TempDir dir;
  sc::test::MemoryEventQueue queue;
  const bool opened = engine::PlayerPrefs::Open(dir.file("prefs.db"));  // before the client
  sdk::EngineAnalyticsClient client{queue, [] { return kEaPinNowMs; }};
};

TEST_P(EngineAnalyticsPayloadTest, TheEventIsTheBytesOfItsJsonTree) {
  const EaPinCase& c = GetParam();
  ASSERT_TRUE(client.CustomData(c.name, c.parameters)) << c.what;
  ASSERT_EQ(queue.queued().size(), 1u);
  EXPECT_EQ(queue.queued()[0].event.payload, EaPinExpected(client, c.name, c.parameters)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineAnalyticsPayloadTest,
                         ::testing::Values(EaPinCase{"shop report",
                                                     "Shop",
                                                     {{"item", std::string("sword")},
                                                      {"price", int64_t(120)},
                                                      {"currency", std::string("coins")}}},
                                           EaPinCase{"no parameters", "FirstOpen", {}},
                                           EaPinCase{"every kind",
                                                     "ATTCustomOverlay",
                                                     {{"AbTestId", int64_t(-3)},
                                                      {"Absent", std::monostate{}},
                                                      {"AtStart", true},
                                                      {"Off", false},
                                                      {"Whole", 2.0},
                                                      {"Short", 0.1},
                                                      {"Huge", 1.5e300},
                                                      {"Tiny", -4e-9}}},
                                           EaPinCase{"repeated keys",
                                                     "Again",
                                                     {{"a", int64_t(1)},
                                                      {"b", std::string("x")},
                                                      {"a", std::string("last")},
                                                      {"c", std::monostate{}},
                                                      {"c", true}}},
                                           EaPinCase{
                                               "escapes",
                                               "Name \"quoted\" é",
                                               {{"new\nline", std::string("tab\there \\ \x1f")},
                                                {"ключ", std::string("значение ✓")}}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
