// The stand-in's config file: the shipped one holds the defaults, a bad one names the field but
// never a value, and the game's "sdk" settings carry the same keys under SdkSettings' names.
#include <fstream>

#include "tests/tools/vendor-service/VendorServiceFixture.h"

namespace tools {
namespace {

using Json = nlohmann::json;

std::filesystem::path VendorShippedConfig() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
         "tools" / "vendor-service" / "vendor-service.json";
}

Json VendorConfigJson(const VendorServiceConfig& c) {
  return c.SdkSettings("http://x");
}

TEST(VendorServiceConfigTest, TheShippedFileHoldsTheDefaults) {
  VendorServiceConfig loaded;
  std::string error;
  ASSERT_TRUE(VendorServiceConfig::Load(VendorShippedConfig(), loaded, error)) << error;
  EXPECT_EQ(VendorConfigJson(loaded), VendorConfigJson(VendorServiceConfig::Defaults()));
  EXPECT_EQ(loaded.gameKey, "5c6bcb5402204249437fb5a7a80a4959");
  EXPECT_EQ(loaded.secretKey, "16813a12f718bc5c620f56944e1abc3ea13ccbac");
  EXPECT_EQ(loaded.devKey.size(), 22u);
}

TEST(VendorServiceConfigTest, ABadFileNamesTheFieldAndNoValue) {
  sc::test::TempDir dir;
  const Json shipped = Json::parse(std::ifstream(VendorShippedConfig()));
  struct VendorConfigCase {
    std::string text;
    std::string error;
  };
  Json emptyKey = shipped;
  emptyKey["appsFlyer"]["devKey"] = "";
  Json noSection = shipped;
  noSection.erase("facebook");
  Json numberKey = shipped;
  numberKey["gameAnalytics"]["secretKey"] = 17;
  const VendorConfigCase cases[] = {
      {R"({"gameAnalytics": {"secretKey": "s3cr3t-value)", "is not valid JSON (at byte"},
      {emptyKey.dump(), "\"appsFlyer\".\"devKey\" must be a non-empty string"},
      {noSection.dump(), "\"facebook\".\"appId\" must be a non-empty string"},
      {numberKey.dump(), "\"gameAnalytics\".\"secretKey\" must be a non-empty string"},
      {"[]", "expected an object"},
  };
  for (const VendorConfigCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = dir.file("config.json");
    std::ofstream(path) << c.text;
    VendorServiceConfig config;
    std::string error;
    EXPECT_FALSE(VendorServiceConfig::Load(path, config, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
    EXPECT_EQ(error.find(shipped["gameAnalytics"]["secretKey"].get<std::string>()),
              std::string::npos);
  }
}

TEST(VendorServiceConfigTest, SdkSettingsUseTheClientsFieldNames) {
  const VendorServiceConfig c = VendorServiceConfig::Defaults();
  EXPECT_EQ(
      c.SdkSettings("http://127.0.0.1:9"),
      Json({{"gameAnalytics",
             {{"url", "http://127.0.0.1:9"}, {"gameKey", c.gameKey}, {"secretKey", c.secretKey}}},
            {"engineAnalytics",
             {{"url", "http://127.0.0.1:9"},
              {"projectId", c.projectId},
              {"environment", c.environment}}},
            {"facebook",
             {{"url", "http://127.0.0.1:9"},
              {"appId", c.facebookAppId},
              {"accessToken", c.accessToken}}},
            {"appsFlyer",
             {{"url", "http://127.0.0.1:9"},
              {"installDataUrl", "http://127.0.0.1:9"},
              {"appId", c.appsFlyerAppId},
              {"devKey", c.devKey}}}}));
}

}  // namespace
}  // namespace tools
