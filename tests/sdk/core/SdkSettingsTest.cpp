#include "sdk/core/SdkSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "tests/support/TempDir.h"

namespace sdk {
namespace {

constexpr const char* SdkVariables[] = {
    "SHAPECLASH_GM_SETTINGS",     "SHAPECLASH_GA_URL",    "SHAPECLASH_GA_GAME_KEY",
    "SHAPECLASH_GA_SECRET_KEY",   "SHAPECLASH_EA_URL",    "SHAPECLASH_EA_PROJECT_ID",
    "SHAPECLASH_EA_ENVIRONMENT",  "SHAPECLASH_FB_URL",    "SHAPECLASH_FB_APP_ID",
    "SHAPECLASH_FB_ACCESS_TOKEN", "SHAPECLASH_AF_URL",    "SHAPECLASH_AF_INSTALL_DATA_URL",
    "SHAPECLASH_AF_APP_ID",       "SHAPECLASH_AF_DEV_KEY"};
constexpr const char* SdkSecret = "SDK-SECRET-987";

// Every field in one line, in the header's order, so a table can say what it expects.
std::string Fields(const SdkSettings& s) {
  const auto& ga = s.gameAnalytics;
  const auto& ea = s.engineAnalytics;
  const auto& fb = s.facebook;
  const auto& af = s.appsFlyer;
  return ga.url + "|" + ga.gameKey + "|" + ga.secretKey + "|" + ea.url + "|" + ea.projectId + "|" +
         ea.environment + "|" + fb.url + "|" + fb.appId + "|" + fb.accessToken + "|" + af.url +
         "|" + af.installDataUrl + "|" + af.appId + "|" + af.devKey;
}

class SdkSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : SdkVariables) {
      const char* value = std::getenv(name);
      _saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < _saved.size(); ++i) {
      if (_saved[i])
        setenv(SdkVariables[i], _saved[i]->c_str(), 1);
      else
        unsetenv(SdkVariables[i]);
    }
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    std::ofstream(path) << text;
    return path;
  }

  sc::test::TempDir dir;

 private:
  std::vector<std::optional<std::string>> _saved;
};

constexpr const char* FullFile = R"({"url": "http://127.0.0.1:1/gm", "sdk": {
  "gameAnalytics": {"url": "u1", "gameKey": "k1", "secretKey": "SDK-SECRET-987"},
  "engineAnalytics": {"url": "u2", "projectId": "p2", "environment": "e2"},
  "facebook": {"url": "u3", "appId": "a3", "accessToken": "t3"},
  "appsFlyer": {"url": "u4", "installDataUrl": "i4", "appId": "a4", "devKey": "d4"}}})";

TEST_F(SdkSettingsTest, ReadsTheSdkObjectOfTheFileInTheDataFolder) {
  struct Case {
    const char* text;
    const char* fields;
  };
  const Case cases[] = {
      {FullFile, "u1|k1|SDK-SECRET-987|u2|p2|e2|u3|a3|t3|u4|i4|a4|d4"},
      {R"({"sdk": {"facebook": {"appId": "a3"}}})", "|||||||a3|||||"},
      {R"({"sdk": {}})", "||||||||||||"},
      {R"({"url": "x", "gameId": 3})", "||||||||||||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Write("gm-service.json", c.text);
    engine::LogCapture capture;
    EXPECT_EQ(Fields(SdkSettings::Load(dir.path().string())), c.fields);
    EXPECT_TRUE(capture.lines().empty());
  }
}

TEST_F(SdkSettingsTest, TheEnvironmentOverridesEachField) {
  Write("gm-service.json", FullFile);
  std::string expected;
  for (size_t i = 1; i < std::size(SdkVariables); ++i) {
    const std::string value = "env" + std::to_string(i);
    setenv(SdkVariables[i], value.c_str(), 1);
    expected += (i > 1 ? "|" : "") + value;
  }
  EXPECT_EQ(Fields(SdkSettings::Load(dir.path().string())), expected);
  // An empty variable leaves the file's value.
  setenv("SHAPECLASH_GA_URL", "", 1);
  EXPECT_EQ(SdkSettings::Load(dir.path().string()).gameAnalytics.url, "u1");
}

TEST_F(SdkSettingsTest, SHAPECLASH_GM_SETTINGSNamesTheFile) {
  const std::string other = Write("elsewhere.json", R"({"sdk": {"appsFlyer": {"devKey": "d9"}}})");
  Write("gm-service.json", FullFile);
  setenv("SHAPECLASH_GM_SETTINGS", other.c_str(), 1);
  engine::LogCapture capture;
  EXPECT_EQ(SdkSettings::Load(dir.path().string()).appsFlyer.devKey, "d9");
  EXPECT_EQ(SdkSettings::Load(dir.path().string()).gameAnalytics.url, "");
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SdkSettingsTest, AMissingFileIsNoErrorUnlessNamed) {
  engine::LogCapture capture;
  EXPECT_EQ(Fields(SdkSettings::Load(dir.path().string())), "||||||||||||");
  EXPECT_TRUE(capture.lines().empty());
  setenv("SHAPECLASH_GM_SETTINGS", dir.file("missing.json").c_str(), 1);
  setenv("SHAPECLASH_FB_APP_ID", "a5", 1);
  EXPECT_EQ(SdkSettings::Load(dir.path().string()).facebook.appId, "a5");
  ASSERT_EQ(capture.Texts(engine::LogType::Error).size(), 1u);
  EXPECT_NE(capture.Texts(engine::LogType::Error)[0].find("missing.json"), std::string::npos);
}

TEST_F(SdkSettingsTest, AMalformedFileIsIgnoredWithAnErrorThatNeverShowsAKey) {
  const char* texts[] = {
      "not json "
      "SDK-SECRET-987",
      "[1, 2]",
      R"({"sdk": "SDK-SECRET-987"})",
      R"({"sdk": {"gameAnalytics": "SDK-SECRET-987"}})",
      R"({"sdk": {"gameAnalytics": {"gameKey": "k", "secretKey": 987}}})",
      R"({"sdk": {"gameAnalytics": {"secretKey": "SDK-SECRET-987"}, "facebook": {"appId": 1}}})",
  };
  setenv("SHAPECLASH_EA_URL", "env-url", 1);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Write("gm-service.json", text);
    engine::LogCapture capture;
    EXPECT_EQ(Fields(SdkSettings::Load(dir.path().string())), "|||env-url|||||||||");
    const auto errors = capture.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gm-service.json"), std::string::npos);
    EXPECT_EQ(errors[0].find(SdkSecret), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace sdk
