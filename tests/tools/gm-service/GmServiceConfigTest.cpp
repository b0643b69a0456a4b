// GmServiceConfig: loading the games file, its error messages (never quoting a key), the
// shipped file, and the test configuration.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"
#include "tests/tools/gm-service/GmServiceFixture.h"
#include "tools/gm-service/GmService.h"

namespace tools {
namespace {

using Json = nlohmann::json;

// Gives each test its own temporary folder and one way to turn a JSON text into a loader result.
// LoadError writes the text through Write, expects loading to fail, and swaps the random folder
// path for a fixed marker, so that the tests can compare whole messages as literals.
class GmServiceConfigTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    const std::string path = _dir.file("config.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller loads it.
    std::ofstream(path) << text;
    return path;
  }
  // The error of loading `text`, with the file's path shown as <path>.
  std::string LoadError(const std::string& text) {
    const std::string path = Write(text);
    GmServiceConfig config;
    std::string error;
    // A non-fatal check: if a text is wrongly accepted, the failure shows that text and the
    // remaining cases of a table still run.
    EXPECT_FALSE(GmServiceConfig::Load(path, config, error)) << text;
    const size_t at = error.find(path);
    // A message without the path comes back unchanged, so the caller's comparison fails and shows
    // it as it is.
    return at == std::string::npos ? error : error.replace(at, path.size(), "<path>");
  }

 private:
  sc::test::TempDir _dir;
};

TEST_F(GmServiceConfigTest, LoadsTheGames) {
  // The two games cover both accepted forms of the optional fields: set values in the first,
  // explicit nulls in the second.
  const Json games = Json::parse(
      R"([{"gameId":5,"secretKey":"k","abTest":{"id":3,"groups":2},"qualitySetting":10},)"
      R"({"gameId":6,"secretKey":"j","abTest":null,"qualitySetting":null}])");
  GmServiceConfig config;
  std::string error;
  ASSERT_TRUE(GmServiceConfig::Load(Write(Json{{"games", games}}.dump()), config, error)) << error;
  // Compares the whole array, so loading has to keep every field as written, the nulls included.
  EXPECT_EQ(config.games, games);
  ASSERT_NE(config.FindGame(6), nullptr);
  EXPECT_EQ((*config.FindGame(6))["secretKey"], "j");
  EXPECT_EQ(config.FindGame(7), nullptr);
}

TEST_F(GmServiceConfigTest, NamesWhatIsWrong) {
  // Each text has one defect, and its full message is compared, so rewording a loader message
  // means changing it here too. The limits are probed just outside the range: 0 groups where 1 is
  // the least, quality 11 where 10 is the most. In the last case both games have id 1, and the
  // error points at games[1], the later one.
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "config file <path>: expected an object with \"games\""},
      {R"({"games":[]})", "config file <path>: \"games\" must be a non-empty array"},
      {R"({"games":[7]})", "config file <path>: games[0]: must be an object"},
      {R"({"games":[{"secretKey":"k"}]})",
       "config file <path>: games[0]: \"gameId\" must be a non-zero integer"},
      {R"({"games":[{"gameId":0,"secretKey":"k"}]})",
       "config file <path>: games[0]: \"gameId\" must be a non-zero integer"},
      {R"({"games":[{"gameId":1,"secretKey":""}]})",
       "config file <path>: games[0]: \"secretKey\" must be a non-empty string"},
      {R"({"games":[{"gameId":1,"secretKey":"k","settings":"{}"}]})",
       "config file <path>: games[0]: \"settings\" must be an object"},
      {R"({"games":[{"gameId":1,"secretKey":"k","gameSettings":[]}]})",
       "config file <path>: games[0]: \"gameSettings\" must be an object"},
      {R"({"games":[{"gameId":1,"secretKey":"k","abTest":{"id":1,"groups":0}}]})",
       "config file <path>: games[0]: \"abTest\" must be null or {\"id\": integer, \"groups\": "
       "integer of at least 1}"},
      {R"({"games":[{"gameId":1,"secretKey":"k","qualitySetting":11}]})",
       "config file <path>: games[0]: \"qualitySetting\" must be null or an integer from 1 to 10"},
      {R"({"games":[{"gameId":1,"secretKey":"k"},{"gameId":1,"secretKey":"j"}]})",
       "config file <path>: games[1]: \"gameId\" is used by an earlier game"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(LoadError(text), expected) << text;
}

TEST_F(GmServiceConfigTest, UnreadableOrBrokenFileIsNamedWithoutQuotingItsText) {
  GmServiceConfig config;
  std::string error;
  EXPECT_FALSE(GmServiceConfig::Load("/nonexistent/gm.json", config, error));
  EXPECT_EQ(error, "cannot read config file /nonexistent/gm.json");

  // Byte 52 is the "o" of "oops", right after the key.
  EXPECT_EQ(LoadError(R"({"games":[{"gameId":1,"secretKey":"top-secret-key" oops}]})"),
            "config file <path> is not valid JSON (at byte 52)");
}

TEST_F(GmServiceConfigTest, ShippedFileDescribesTheGame) {
  GmServiceConfig config;
  std::string error;
  ASSERT_TRUE(GmServiceConfig::Load(ShippedConfigPath().string(), config, error)) << error;
  // From here on the test pins the contents of the shipped file: editing its game 1001 means
  // editing these expectations as well.
  const Json* game = config.FindGame(1001);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ((*game)["gameSettings"], Json({{"trackProgress", true},
                                           {"liveTuneEnabled", true},
                                           {"minClientVersion", 0},
                                           {"appStoreId", "com.kestrel.shapeclash"}}));
  EXPECT_EQ((*game)["settings"], Json({{"idfaAuthenticationOnInitialize", true}}));
  EXPECT_EQ((*game)["abTest"], Json({{"id", 1}, {"groups", 2}}));
  // The game is const, so operator[] cannot add a missing key: the file has to spell out the null.
  EXPECT_TRUE((*game)["qualitySetting"].is_null());
}

TEST_F(GmServiceConfigTest, ForGameIsOneValidGame) {
  const GmServiceConfig config = GmServiceConfig::ForGame(42, "key-42");
  std::string error;
  // ForGame builds its config in memory without reading a file, so the test runs the validation on
  // it explicitly.
  EXPECT_TRUE(GmServiceConfig::Validate(config.games, error)) << error;
  ASSERT_EQ(config.games.size(), 1u);
  EXPECT_EQ(config.games[0]["gameId"], 42);
  EXPECT_EQ(config.games[0]["secretKey"], "key-42");
  EXPECT_EQ(config.games[0]["gameSettings"]["trackProgress"], true);
  EXPECT_EQ(config.games[0]["gameSettings"]["liveTuneEnabled"], false);
  // Checks that the key is absent, which contains tells apart from a key holding null.
  EXPECT_FALSE(config.games[0].contains("abTest"));
}

}  // namespace
}  // namespace tools
