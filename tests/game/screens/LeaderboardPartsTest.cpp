/*
 * Tests the parts of the league table one by one and then assembled. Flags, database, league
 * indicator and a moving row are built in code with their fields set by hand; the flag container
 * feeds the database, which draws names and flags for the competitors. The template fixture writes
 * a whole table as JSON into a temporary directory, makes that the resource root, and checks that
 * the loaded fields and references still hold in an instantiated copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/CountryFlagsContainer.h"
#include "game/screens/LeaderboardCompetitorElement.h"
#include "game/screens/LeaderboardCompetitorsFrame.h"
#include "game/screens/LeaderboardDatabase.h"
#include "game/screens/LeaderboardLeagueIndicatorElement.h"
#include "game/screens/LeaderboardTableElement.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

class LeaderboardPartsTest : public sc::test::EngineTest {
 protected:
  // Keys are lower case, matching how GetFlag looks codes up. Two of them have a fixed role: "row"
  // gives the player's flag, and "nan" is what an empty code falls back to.
  CountryFlagsContainer& MakeFlags() {
    auto& flags = engine::GameObject::Create("Flags").AddComponent<CountryFlagsContainer>();
    flags._defaultFlag = "flag_default";
    flags._flags.Set("us", "flag_us");
    flags._flags.Set("row", "flag_row");
    flags._flags.Set("nan", "flag_nan");
    return flags;
  }
};

TEST_F(LeaderboardPartsTest, FlagsAreFoundByLowerCaseCodeWithTheDefaultForTheRest) {
  const CountryFlagsContainer& flags = MakeFlags();
  engine::LogCapture logs;
  EXPECT_EQ(flags.GetFlag("us"), "flag_us");
  EXPECT_EQ(flags.GetFlag("US"), "flag_us");
  // An unlisted code quietly gives the default flag; the empty code below also logs an error.
  EXPECT_EQ(flags.GetFlag("zz"), "flag_default");
  EXPECT_TRUE(logs.lines().empty());
  EXPECT_EQ(flags.GetFlag(""), "flag_nan");  // looked up as "NaN", lower-cased
  EXPECT_EQ(logs.Texts(engine::LogType::Error),
            std::vector<std::string>{"Country Code is NULL or EMPTY!!!"});

  // Without entries even the NaN lookup finds nothing and ends at the default flag, and the random
  // draw returns NaN instead of picking from an empty table.
  CountryFlagsContainer& empty =
      engine::GameObject::Create("Empty").AddComponent<CountryFlagsContainer>();
  empty._defaultFlag = "fallback";
  EXPECT_EQ(empty.GetFlag(""), "fallback");
  EXPECT_EQ(empty.GetRandomCountryCode(), "NaN");
  EXPECT_EQ(empty.GetFlag(empty.GetRandomCountryCode()), "fallback");
}

TEST_F(LeaderboardPartsTest, RandomCountryCodesComeFromTheTable) {
  const CountryFlagsContainer& flags = MakeFlags();
  engine::Random::InitState(3);
  std::set<std::string> seen;
  // With three keys and a fixed seed, 100 draws leave practically no chance of missing one, and
  // comparing whole sets also rejects codes from outside the table.
  for (int i = 0; i < 100; ++i)
    seen.insert(flags.GetRandomCountryCode());
  EXPECT_EQ(seen, (std::set<std::string>{"us", "row", "nan"}));
}

TEST_F(LeaderboardPartsTest, DatabaseNamesThePlayerYouAndDrawsCompetitors) {
  auto& database = engine::GameObject::Create("Database").AddComponent<LeaderboardDatabase>();
  EXPECT_EQ(database.GetName(true), "YOU");
  EXPECT_EQ(database.GetFlag(true), "");  // no container: a plain rectangle
  EXPECT_EQ(database.GetFlag(false), "");
  // From here the database has a container: the player gets the flag for "row", competitors a
  // random one from the table.
  database._countryFlagsContainer = &MakeFlags();
  EXPECT_EQ(database.GetFlag(true), "flag_row");
  engine::Random::InitState(11);
  std::set<std::string> names;
  std::set<std::string> sprites;
  // Ample for 20 names: with even draws the chance of missing a given one is 0.95^400, about one
  // in 800 million.
  for (int i = 0; i < 400; ++i) {
    names.insert(database.GetName(false));
    sprites.insert(database.GetFlag(false));
  }
  const auto& list = LeaderboardDatabase::CompetitorNames;
  EXPECT_EQ(names, std::set<std::string>(list.begin(), list.end()));
  EXPECT_EQ(sprites, (std::set<std::string>{"flag_us", "flag_row", "flag_nan"}));
  EXPECT_EQ(list.size(), 20u);
  EXPECT_STREQ(list.front(), "Luke");
  EXPECT_STREQ(list.back(), "Christine");
}

TEST_F(LeaderboardPartsTest, IndicatorStatesShowTheirImages) {
  auto& indicator =
      engine::GameObject::Create("League").AddComponent<LeaderboardLeagueIndicatorElement>();
  engine::Image* images[4];
  // The array holds the images in the order used by Row::shown, so an index means the same picture
  // in both.
  for (auto*& image : images)
    image =
        &engine::GameObject::Create("Image", indicator.transform()).AddComponent<engine::Image>();
  indicator._background = images[0];
  indicator._outerFrame = images[1];
  indicator._disabledCupImage = images[2];
  indicator._enabledCupImage = images[3];
  struct Row {
    LeagueIndicatorState state;
    std::vector<bool> shown;  // background, frame, disabled cup, enabled cup
  };
  const Row rows[] = {{LeagueIndicatorState::Current, {true, true, false, true}},
                      {LeagueIndicatorState::Locked, {false, false, true, false}},
                      {LeagueIndicatorState::Passed, {false, false, false, true}}};
  for (const Row& row : rows) {
    indicator.SetState(row.state);
    std::vector<bool> shown;
    for (const engine::Image* image : images)
      shown.push_back(image->enabled());
    EXPECT_EQ(shown, row.shown) << int(row.state);
  }
}

TEST_F(LeaderboardPartsTest, RowMovesExactlyItsAmountAndWrapsAtTheBottom) {
  engine::GameObject& object = engine::GameObject::Create("Row");
  engine::RequireRectTransform(object).SetAnchoredPosition({0, -111});
  auto& row = object.AddComponent<LeaderboardCompetitorElement>();
  std::vector<float> wrapsAt;
  // The handler notes the height at the moment of the event, which shows that the row has already
  // been lifted to the top by then.
  auto subscription = row.SentToTop.Add([&](LeaderboardCompetitorElement& sent) {
    wrapsAt.push_back(sent.Rect().anchoredPosition().y);
  });
  Frames(1);
  // The bounds are 277.5 apart, five slots of 55.5, and the row moves one full cycle plus one
  // slot, 333. It crosses the lower bound after 27.75 units and again after 305.25, then has 27.75
  // left, which takes it from 138.75 down to 111.
  row.StartMoving(277.5f + 55.5f, 0.7f, -138.75f, 138.75f);
  Frames(20);
  EXPECT_TRUE(row.IsMoving());
  Frames(40);
  EXPECT_FALSE(row.IsMoving());
  // -111 - 333 plus two cycles of 277.5.
  EXPECT_NEAR(row.Rect().anchoredPosition().y, 111.0f, 1e-3f);
  ASSERT_EQ(wrapsAt.size(), 2u);  // passed the lower bound twice
  for (float y : wrapsAt) {
    EXPECT_LE(y, 138.75f);
    // A wrap keeps the overshoot of its frame, so the height may lie somewhat under the upper
    // bound; 30 units is the margin.
    EXPECT_GT(y, 138.75f - 30);
  }
  row.Reset();
  EXPECT_FLOAT_EQ(row.Rect().anchoredPosition().y, -111);
}

// A league table authored as a template: every field loads, and a copy of it plays a result.
constexpr const char* TableTemplate = R"json({
  "name": "LeaderboardTable",
  "components": [{"type": "LeaderboardTableElement", "fields": {
    "_competitorsFrame": "Frame",
    "_leagueIndicatorElements": ["Leagues/Bronze", "Leagues/Silver"],
    "_leagueIndicatorText": "Label",
    "_leagueData": [
      {"LeagueName": "Bronze", "PlayerCount": 100, "MINProgressAmount": 5, "MAXProgressAmount": 10},
      {"LeagueName": "Silver", "PlayerCount": 50, "MINProgressAmount": 3, "MAXProgressAmount": 6}]
  }}],
  "children": [
    {"name": "Label", "components": [{"type": "Text"}]},
    {"name": "Leagues", "children": [
      {"name": "Bronze", "components": [{"type": "LeaderboardLeagueIndicatorElement", "fields": {
        "LeagueName": "Bronze", "_background": "Leagues/Bronze/Background",
        "_outerFrame": "Leagues/Bronze/Frame", "_disabledCupImage": "Leagues/Bronze/Locked",
        "_enabledCupImage": "Leagues/Bronze/Cup"}}],
       "children": [{"name": "Background", "components": [{"type": "Image"}]},
                    {"name": "Frame", "components": [{"type": "Image"}]},
                    {"name": "Locked", "components": [{"type": "Image"}]},
                    {"name": "Cup", "components": [{"type": "Image"}]}]},
      {"name": "Silver", "components": [{"type": "LeaderboardLeagueIndicatorElement", "fields": {
        "LeagueName": "Silver"}}]}]},
    {"name": "Frame", "components": [{"type": "LeaderboardCompetitorsFrame", "fields": {
        "_database": "Frame/Database",
        "_competitorElements": ["Frame/Row0", "Frame/Row1", "Frame/Row2", "Frame/Row3", "Frame/Row4"]}}],
     "children": [
      {"name": "Flags", "components": [{"type": "CountryFlagsContainer", "fields": {
        "_defaultFlag": "flag_default",
        "_flags": {"m_keys": ["us", "row"], "m_values": ["flag_us", "flag_row"]}}}]},
      {"name": "Database", "components": [{"type": "LeaderboardDatabase", "fields": {
        "_countryFlagsContainer": "Frame/Flags"}}]},
      @ROWS@]}
  ]
})json";

// Builds one row of the table. References are paths from the template's root, so they start with
// Frame/RowN; the :RectTransform suffix names the component meant on the row itself.
// std::to_string writes 55.5 as 55.500000, which is still a valid JSON number.
std::string RowJson(int index, float y) {
  const std::string path = "Frame/Row" + std::to_string(index);
  return R"({"name": "Row)" + std::to_string(index) + R"(", "transform": {"position": [0, )" +
         std::to_string(y) + R"(, 0]},
    "components": [{"type": "RectTransform"}, {"type": "LeaderboardCompetitorElement", "fields": {
      "_playerNameText": ")" +
         path + R"(/Name", "_playerPositionText": ")" + path + R"(/Rank",
      "_background": ")" +
         path + R"(/Background", "_outerFrame": ")" + path + R"(/Frame",
      "_countryFlag": ")" +
         path + R"(/Flag", "_selfRectTransform": ")" + path + R"(:RectTransform",
      "_outerFrameForFirstPosition": "frame_first", "_outerFrameForNonFirstPosition": "frame_other"}}],
    "children": [{"name": "Name", "components": [{"type": "Text"}]},
                 {"name": "Rank", "components": [{"type": "Text"}]},
                 {"name": "Background", "components": [{"type": "Image"}]},
                 {"name": "Frame", "components": [{"type": "Image"}]},
                 {"name": "Flag", "components": [{"type": "Image"}]}]})";
}

// Serves the template from a temporary resource root for the length of one test. The old root is
// saved in the initialiser list, before the body replaces it, and put back in the destructor body,
// which runs before the members, and with them the directory object, are destroyed.
class LeaderboardTemplateTest : public LeaderboardPartsTest {
 protected:
  LeaderboardTemplateTest() : _previousRoot(engine::Resources::root()) {
    std::string text = TableTemplate;
    std::string rows;
    // Slots 55.5 apart from top to bottom, centred on 0, so row 0 is the highest.
    const float slots[] = {111, 55.5f, 0, -55.5f, -111};
    for (int i = 0; i < 5; ++i)
      rows += (i ? ",\n" : "") + RowJson(i, slots[i]);
    // 6 is the length of the marker, so the rows take exactly its place and the surrounding JSON
    // stays well formed.
    text.replace(text.find("@ROWS@"), 6, rows);
    std::filesystem::create_directories(_dir.path() / "UI");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test loads it.
    std::ofstream(_dir.path() / "UI" / "LeaderboardTable.json") << text;
    engine::Resources::SetRoot(_dir.path());
  }
  ~LeaderboardTemplateTest() override { engine::Resources::SetRoot(_previousRoot); }

 private:
  sc::test::TempDir _dir;
  std::filesystem::path _previousRoot;
};

TEST_F(LeaderboardTemplateTest, AuthoredFieldsLoadAndSurviveACopy) {
  const auto* loaded = engine::Resources::Load<LeaderboardTableElement>("UI/LeaderboardTable");
  ASSERT_NE(loaded, nullptr) << engine::Resources::lastError();
  // The checks run on a copy, since references inside it must point to its own children and not to
  // those of the loaded template.
  auto& table = engine::Object::Instantiate(*loaded);
  ASSERT_EQ(table.LeagueData().size(), 2u);
  EXPECT_EQ(table.LeagueData()[1].LeagueName, "Silver");
  EXPECT_EQ(table.LeagueData()[1].PlayerCount, 50);
  EXPECT_EQ(table.LeagueData()[1].MINProgressAmount, 3);
  EXPECT_EQ(table.LeagueData()[1].MAXProgressAmount, 6);
  ASSERT_EQ(table._leagueIndicatorElements.size(), 2u);
  EXPECT_EQ(table._leagueIndicatorElements[1]->LeagueName, "Silver");
  EXPECT_EQ(table._leagueIndicatorElements[0]->_enabledCupImage->gameObject().name(), "Cup");
  ASSERT_NE(table._leagueIndicatorText.get(), nullptr);
  EXPECT_TRUE(table._leagueIndicatorText->transform().IsChildOf(table.transform()));

  LeaderboardCompetitorsFrame* frame = table.CompetitorsFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->transform().IsChildOf(table.transform()));  // the copy's own frame
  ASSERT_EQ(frame->_competitorElements.size(), 5u);
  const LeaderboardCompetitorElement& row = *frame->_competitorElements[3];
  EXPECT_EQ(row._outerFrameForFirstPosition, "frame_first");
  EXPECT_EQ(row._playerPositionText->gameObject().name(), "Rank");
  // The path with the component suffix must resolve to the RectTransform on this very row.
  EXPECT_EQ(row._selfRectTransform.get(), row.GetComponent<engine::RectTransform>());
  const CountryFlagsContainer& flags = *frame->_database->_countryFlagsContainer;
  EXPECT_EQ(flags._defaultFlag, "flag_default");
  EXPECT_EQ(flags.GetFlag("US"), "flag_us");
  // The authored key and value arrays are paired up into two entries.
  EXPECT_EQ(flags.Flags().Count(), 2u);
}

}  // namespace
}  // namespace game
