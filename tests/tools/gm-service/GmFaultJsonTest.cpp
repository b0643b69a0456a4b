// Fault from JSON: the defaults, every field, and the exact message for each bad field.
#include <gtest/gtest.h>

#include "tools/gm-service/GmService.h"

namespace tools {
namespace {

using Json = nlohmann::json;

TEST(GmFaultJson, ReadsEveryFieldAndKeepsDefaultsForTheRest) {
  Fault fault;
  std::string error;
  ASSERT_TRUE(Fault::FromJson(Json::parse(R"({"mode":"delay","delayMs":120})"), GmFaultRules(),
                              fault, error));
  EXPECT_EQ(fault.mode, "delay");
  EXPECT_EQ(fault.delayMs, 120);
  EXPECT_EQ(fault.share, 1.0);
  EXPECT_EQ(fault.seed, 1u);
  EXPECT_TRUE(fault.endpoints.empty());

  ASSERT_TRUE(Fault::FromJson(
      Json::parse(R"({"mode":"code","share":0.25,"serverReturnCode":-1,)"
                  R"("endpoints":["/payment","/initialize"],"seed":18446744073709551615})"),
      GmFaultRules(), fault, error))
      << error;
  EXPECT_EQ(fault.mode, "code");
  EXPECT_EQ(fault.share, 0.25);
  EXPECT_EQ(fault.serverReturnCode, -1);
  EXPECT_EQ(fault.endpoints, (std::vector<std::string>{"/payment", "/initialize"}));
  EXPECT_EQ(fault.seed, UINT64_MAX);
}

TEST(GmFaultJson, NamesTheFirstBadFieldAndLeavesTheFaultAsItWas) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "fault must be a JSON object"},
      {R"({"share":1})",
       "fault \"mode\" must be one of none, refuse, delay, error500, timeout, garbage, code"},
      {R"({"mode":"Refuse"})",
       "fault \"mode\" must be one of none, refuse, delay, error500, timeout, garbage, code"},
      {R"({"mode":"refuse","delay":5})", "unknown fault field \"delay\""},
      {R"({"mode":"refuse","share":1.5})", "fault \"share\" must be a number from 0 to 1"},
      {R"({"mode":"refuse","share":"half"})", "fault \"share\" must be a number from 0 to 1"},
      {R"({"mode":"delay","delayMs":-1})", "fault \"delayMs\" must be an integer from 0 to 600000"},
      {R"({"mode":"delay","delayMs":1.5})",
       "fault \"delayMs\" must be an integer from 0 to 600000"},
      {R"({"mode":"code","serverReturnCode":0})",
       "fault \"serverReturnCode\" must be a non-zero 32-bit integer"},
      {R"({"mode":"code","endpoints":"/payment"})",
       "fault \"endpoints\" must be a list of paths such as \"/initialize\""},
      {R"({"mode":"code","endpoints":["/tracker/payment"]})",
       "unknown endpoint \"/tracker/payment\" in fault \"endpoints\""},
      {R"({"mode":"code","seed":-3})", "fault \"seed\" must be a non-negative integer"},
  };
  for (const auto& [text, expected] : cases) {
    Fault fault;
    fault.mode = "garbage";
    std::string error;
    EXPECT_FALSE(Fault::FromJson(Json::parse(text), GmFaultRules(), fault, error)) << text;
    EXPECT_EQ(error, expected) << text;
    EXPECT_EQ(fault.mode, "garbage") << text;
  }
}

}  // namespace
}  // namespace tools
