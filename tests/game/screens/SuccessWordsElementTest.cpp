/*
 * Checks an element that shows a random praise word, grows it, holds it, shrinks it and then hides
 * it. The fixture builds the element and its text by hand and lets them start. The tests then call
 * ShootRandomWord, advance the clock and read the word's scale, its visibility and the recorded
 * handler calls. A fixed random seed makes the chosen words repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/ui/Text.h"
#include "game/screens/SuccessWordsElement.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

class SuccessWordsElementTest : public sc::test::EngineTest {
 protected:
  // The root is inactive while the component is added and given its word, so the element does not
  // start with an empty reference. Activating it and running two frames then lets Start run before
  // a test begins.
  SuccessWordsElementTest() {
    engine::Random::InitState(7);
    root.SetActive(false);
    element = &root.AddComponent<SuccessWordsElement>();
    word = &engine::GameObject::Create("Word", root.transform()).AddComponent<engine::Text>();
    element->_successWord = word;
    root.SetActive(true);
    Frames(2);
  }
  float Scale() const { return word->transform().localScale().x; }

  engine::GameObject& root = engine::GameObject::Create("SuccessWords");
  SuccessWordsElement* element = nullptr;
  engine::Text* word = nullptr;
  std::vector<std::string> events;
};

TEST_F(SuccessWordsElementTest, TheWordIsHiddenUntilShot) {
  EXPECT_FALSE(word->gameObject().activeSelf());
  EXPECT_EQ(element->_successWords,
            (std::vector<std::string>{"Great", "Excellent", "Perfect", "Amazing", "VeryGood"}));
}

TEST_F(SuccessWordsElementTest, AShotGrowsHoldsShrinksThenCompletesAndHides) {
  element->ShootRandomWord([&] { events.push_back("start"); },
                           [&] { events.push_back("complete"); });
  const auto& words = element->_successWords;
  EXPECT_NE(std::find(words.begin(), words.end(), word->text()), words.end());
  EXPECT_TRUE(word->gameObject().activeSelf());
  // The word is made visible inside the call but at scale 0, so it does not flash at full size
  // before growing.
  EXPECT_EQ(Scale(), 0.0f);
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  // Growth is over by half a second, the hold lasts past 1.4 s, and after about 2 s in total the
  // word has shrunk, completed and been hidden.
  Seconds(0.5);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4);
  Seconds(0.9);  // holding
  EXPECT_NEAR(Scale(), 1.0f, 1e-4);
  EXPECT_EQ(events.size(), 1u);
  Seconds(0.6);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_FALSE(word->gameObject().activeSelf());
  EXPECT_NEAR(Scale(), 0.0f, 1e-4);
}

TEST_F(SuccessWordsElementTest, ANewShotReplacesTheRunningOne) {
  element->ShootRandomWord(nullptr, [&] { events.push_back("first done"); });
  Seconds(1);
  // The first shot is cut off after one second and its completion handler is dropped, not delayed.
  // The scale restarts at 0, and 2.1 s is enough for one full run.
  element->ShootRandomWord(nullptr, [&] { events.push_back("second done"); });
  EXPECT_EQ(Scale(), 0.0f);
  Seconds(2.1);
  EXPECT_EQ(events, (std::vector<std::string>{"second done"}));
}

TEST_F(SuccessWordsElementTest, WordsAreDrawnFromTheWholeList) {
  std::set<std::string> seen;
  // The word is picked inside the call, so no frames are needed between shots. With five words, 60
  // draws make a missing one very unlikely, and the fixed seed gives the same outcome on each run.
  for (int shot = 0; shot < 60; ++shot) {
    element->ShootRandomWord(nullptr, nullptr);
    seen.insert(word->text());
  }
  EXPECT_EQ(seen.size(), element->_successWords.size());
}

TEST_F(SuccessWordsElementTest, AShotInTheFrameTheElementIsCreatedStaysVisible) {
  engine::GameObject& other = engine::GameObject::Create("Other");
  other.SetActive(false);
  auto& fresh = other.AddComponent<SuccessWordsElement>();
  auto& text = engine::GameObject::Create("Word", other.transform()).AddComponent<engine::Text>();
  fresh._successWord = &text;
  other.SetActive(true);
  // The shot comes before Start, which normally hides the word. Start has to leave a word that is
  // already being shown alone.
  fresh.ShootRandomWord(nullptr, nullptr);
  Frames(1);  // Start runs now
  EXPECT_TRUE(text.gameObject().activeSelf());
}

}  // namespace
}  // namespace game
