#include "framework/service/ServiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "framework/runtime/KesLog.h"
#include "tests/support/TempDir.h"

namespace framework {
namespace {

constexpr const char* kVariables[] = {"SHAPECLASH_GM_SETTINGS", "SHAPECLASH_GM_URL",
                                      "SHAPECLASH_GM_GAME_ID", "SHAPECLASH_GM_SECRET_KEY"};
constexpr const char* kSettingsSecret = "TOP-SECRET-123";

class ServiceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      _saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    // The user must see these errors in a normal run, where the components' debug log is off.
    KesLog::IsDebugModeOn = false;
  }
  void TearDown() override {
    for (size_t i = 0; i < _saved.size(); ++i) {
      if (_saved[i])
        setenv(kVariables[i], _saved[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

  // The stream is a temporary, destroyed at the end of its statement, so the text is flushed and
  // the file closed before the path is returned. Writing the same name again replaces the old
  // content.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    std::ofstream(path) << text;
    return path;
  }
  std::string DataDir() const { return dir.path().string(); }

  sc::test::TempDir dir;

 private:
  std::vector<std::optional<std::string>> _saved;
};

void ExpectSettings(const ServiceSettings& s, const std::string& url, int32_t gameId,
                    const std::string& secretKey) {
  EXPECT_EQ(s.url, url);
  EXPECT_EQ(s.gameId, gameId);
  EXPECT_EQ(s.secretKey, secretKey);
}

// With no variable naming a file, a missing default file is the ordinary case: default values and
// a silent log.
TEST_F(ServiceSettingsTest, MissingFileIsNoError) {
  engine::LogCapture capture;
  ExpectSettings(ServiceSettings::Load(DataDir()), "", 0, "");
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ServiceSettingsTest, ReadsTheFileInTheDataFolder) {
  Write(ServiceSettings::FileName,
        R"({"url": "http://127.0.0.1:8080/tracker", "gameId": 1001, "secretKey": "k"})");
  engine::LogCapture capture;
  ExpectSettings(ServiceSettings::Load(DataDir()), "http://127.0.0.1:8080/tracker", 1001, "k");
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ServiceSettingsTest, EachFieldIsOptional) {
  struct Case {
    const char* text;
    const char* url;
    int32_t gameId;
    const char* secretKey;
  };
  // Negative ids are valid, and a member with an unknown name, here "other", is skipped without
  // spoiling the rest.
  const std::vector<Case> cases = {
      {"{}", "", 0, ""},
      {R"({"url": "http://u"})", "http://u", 0, ""},
      {R"({"gameId": -5})", "", -5, ""},
      {R"({"secretKey": "k", "other": [1]})", "", 0, "k"},
  };
  for (const Case& c : cases) {
    Write(ServiceSettings::FileName, c.text);
    SCOPED_TRACE(c.text);
    ExpectSettings(ServiceSettings::Load(DataDir()), c.url, c.gameId, c.secretKey);
  }
}

// The variables pile up from step to step, so each load shows one more field changing while the
// others keep their source.
TEST_F(ServiceSettingsTest, TheEnvironmentOverridesEachField) {
  Write(ServiceSettings::FileName,
        R"({"url": "http://file", "gameId": 1, "secretKey": "file-key"})");
  setenv("SHAPECLASH_GM_URL", "http://env", 1);
  ExpectSettings(ServiceSettings::Load(DataDir()), "http://env", 1, "file-key");
  setenv("SHAPECLASH_GM_GAME_ID", "2002", 1);
  ExpectSettings(ServiceSettings::Load(DataDir()), "http://env", 2002, "file-key");
  setenv("SHAPECLASH_GM_SECRET_KEY", "env-key", 1);
  ExpectSettings(ServiceSettings::Load(DataDir()), "http://env", 2002, "env-key");
}

TEST_F(ServiceSettingsTest, EmptyVariablesDoNotOverride) {
  Write(ServiceSettings::FileName,
        R"({"url": "http://file", "gameId": 1, "secretKey": "file-key"})");
  // This includes the variable naming the settings file: empty counts as unset, so the default
  // file is still read.
  for (const char* name : kVariables)
    setenv(name, "", 1);
  ExpectSettings(ServiceSettings::Load(DataDir()), "http://file", 1, "file-key");
}

TEST_F(ServiceSettingsTest, ABadGameIdVariableIsIgnoredWithAnError) {
  Write(ServiceSettings::FileName, R"({"gameId": 7})");
  // The whole text must be a number in range: trailing letters, no digits, a value above
  // 2147483647, a leading space and a fraction all fail, and the file's 7 stays.
  for (const char* bad : {"12x", "abc", "99999999999", " 12", "1.5"}) {
    setenv("SHAPECLASH_GM_GAME_ID", bad, 1);
    // A new capture per value, so the exact one-element comparison below counts the errors of this
    // load alone.
    engine::LogCapture capture;
    EXPECT_EQ(ServiceSettings::Load(DataDir()).gameId, 7) << bad;
    EXPECT_EQ(capture.Texts(engine::LogType::Error),
              std::vector<std::string>{
                  "[ServiceSettings] [Load]: SHAPECLASH_GM_GAME_ID is not a 32-bit integer; "
                  "ignored"})
        << bad;
  }
}

TEST_F(ServiceSettingsTest, TheSettingsVariableNamesAnotherFile) {
  Write(ServiceSettings::FileName, R"({"url": "http://default"})");
  setenv("SHAPECLASH_GM_SETTINGS", Write("elsewhere.json", R"({"url": "http://named"})").c_str(),
         1);
  ExpectSettings(ServiceSettings::Load(DataDir()), "http://named", 0, "");
}

// A file named explicitly is expected to exist. The load reports it and does not fall back to the
// default file, whose url would otherwise show up, yet the variables still apply.
TEST_F(ServiceSettingsTest, ANamedFileThatIsMissingIsAnError) {
  Write(ServiceSettings::FileName, R"({"url": "http://default"})");
  const std::string missing = dir.file("missing.json");
  setenv("SHAPECLASH_GM_SETTINGS", missing.c_str(), 1);
  setenv("SHAPECLASH_GM_URL", "http://env", 1);
  engine::LogCapture capture;
  ExpectSettings(ServiceSettings::Load(DataDir()), "http://env", 0, "");
  EXPECT_EQ(capture.Texts(engine::LogType::Error),
            std::vector<std::string>{"[ServiceSettings] [Load]: Service settings file " + missing +
                                     " does not exist"});
}

TEST_F(ServiceSettingsTest, AMalformedFileIsIgnoredWithoutShowingTheSecret) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const std::string secret = std::string("\"secretKey\": \"") + kSettingsSecret + "\"";
  const std::vector<Case> cases = {
      {"{" + secret + ",", "not a JSON object"},
      {"[" + secret + "]", "not a JSON object"},
      {"\"" + std::string(kSettingsSecret) + "\"", "not a JSON object"},
      {"{" + secret + R"(, "gameId": "12"})", "\"gameId\" must be a 32-bit integer"},
      {"{" + secret + R"(, "gameId": 1.5})", "\"gameId\" must be a 32-bit integer"},
      {"{" + secret + R"(, "gameId": 99999999999})", "\"gameId\" must be a 32-bit integer"},
      {"{" + secret + R"(, "url": 5})", "\"url\" must be a string"},
      {R"({"url": "http://u", "secretKey": [")" + std::string(kSettingsSecret) + R"("]})",
       "\"secretKey\" must be a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = Write(ServiceSettings::FileName, c.text);
    setenv("SHAPECLASH_GM_GAME_ID", "3003", 1);
    engine::LogCapture capture;
    // Nothing from the file is kept; the environment still applies.
    ExpectSettings(ServiceSettings::Load(DataDir()), "", 3003, "");
    EXPECT_EQ(capture.Texts(engine::LogType::Error),
              std::vector<std::string>{"[ServiceSettings] [Load]: Service settings in " + path +
                                       " are ignored: " + c.problem});
    EXPECT_FALSE(capture.Contains(kSettingsSecret));
  }
}

}  // namespace
}  // namespace framework
