/*
 * Checks random picking and identity search over several container types. The picking tests rely
 * on engine::Random being repeatable: Draws records the indices a seed gives, the test seeds again
 * with the same value, and the pick must then land on the recorded index. Results are compared by
 * address, which also proves that a reference into the list comes back and not a copy.
 */
#include "framework/runtime/ListExtensions.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "tests/support/EngineFixture.h"

namespace framework {
namespace {

// Equality by value is needed here so that the identity test can show that IndexOf does not use
// it.
struct Card {
  std::string name;
  bool operator==(const Card&) const = default;
};

// The indices engine::Random gives for `seed`, drawn from [min, max).
std::vector<int> Draws(uint32_t seed, int min, int max, int count) {
  // This reseeds the shared generator and then advances it, so a test has to call InitState again
  // before the pick it wants to compare.
  engine::Random::InitState(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i)
    draws.push_back(engine::Random::Range(min, max));
  return draws;
}

TEST(ListExtensionsTest, PredicateAcceptingNothingGivesTheUntested101stDraw) {
  std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<int> draws = Draws(42, 0, 10, 101);

  engine::Random::InitState(42);
  int tested = 0;
  int& picked = ListExtensions::GetRandomElement(list, [&](const int&) {
    ++tested;
    return false;
  });
  EXPECT_EQ(tested, 100);
  // The predicate sees draws 0 to 99. After those 100 refusals one more index is drawn and
  // returned without asking it, which is draws[100].
  EXPECT_EQ(&picked, &list[size_t(draws[100])]);
}

TEST(ListExtensionsTest, PredicateReturnsTheFirstAcceptedDraw) {
  std::vector<int> list = {10, 11, 12, 13, 14, 15};
  const std::vector<int> draws = Draws(7, 0, 6, 100);
  size_t firstOdd = 0;
  // Replays the search on the recorded draws. The number of tested elements is then firstOdd + 1,
  // because the accepted draw is tested too.
  while (list[size_t(draws[firstOdd])] % 2 == 0)
    ++firstOdd;

  engine::Random::InitState(7);
  int tested = 0;
  const int& picked = ListExtensions::GetRandomElement(list, [&](const int& value) {
    ++tested;
    return value % 2 == 1;
  });
  EXPECT_EQ(tested, int(firstOdd) + 1);
  EXPECT_EQ(&picked, &list[size_t(draws[firstOdd])]);
}

TEST(ListExtensionsTest, WithoutPredicateOneDraw) {
  const std::deque<std::string> list = {"a", "b", "c", "d"};
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    const int draw = Draws(seed, 0, 4, 1)[0];
    engine::Random::InitState(seed);
    EXPECT_EQ(&ListExtensions::GetRandomElement(list), &list[size_t(draw)]) << seed;
  }
}

TEST(ListExtensionsTest, RangedFormDrawsInsideTheRange) {
  std::array<int, 8> list = {0, 1, 2, 3, 4, 5, 6, 7};
  engine::Random::InitState(3);
  for (int i = 0; i < 500; ++i) {
    // Each element equals its own index, so the picked value shows directly which index was drawn;
    // the upper bound 5 is exclusive.
    const int picked = ListExtensions::GetRandomElement(list, 2, 5);
    ASSERT_GE(picked, 2);
    ASSERT_LT(picked, 5);
  }
  const std::vector<int> draws = Draws(5, 2, 5, 101);
  engine::Random::InitState(5);
  int tested = 0;
  int& picked = ListExtensions::GetRandomElement(list, 2, 5, [&](const int&) {
    ++tested;
    return false;
  });
  EXPECT_EQ(tested, 100);
  EXPECT_EQ(&picked, &list[size_t(draws[100])]);
}

TEST(ListExtensionsTest, DrawOutsideTheListThrows) {
  std::vector<int> empty;
  EXPECT_THROW(ListExtensions::GetRandomElement(empty), std::out_of_range);
  std::vector<int> two = {1, 2};
  // The range [2, 3) can only give index 2, while a list of two elements ends at index 1.
  EXPECT_THROW(ListExtensions::GetRandomElement(two, 2, 3), std::out_of_range);
}

TEST(ListExtensionsTest, IndexOfComparesIdentityNotValue) {
  std::vector<Card> cards = {{"ace"}, {"king"}, {"ace"}};
  const Card equalButDistinct{"ace"};
  // An equal card that is not an element of the list is not found, and cards[2] gives 2 although
  // cards[0] has the same value.
  EXPECT_EQ(ListExtensions::IndexOf(cards, equalButDistinct), -1);
  EXPECT_EQ(ListExtensions::IndexOf(cards, cards[2]), 2);
  EXPECT_EQ(ListExtensions::IndexOf(cards, &cards[1]), 1);

  Card a{"a"}, b{"b"}, alsoB{"b"};
  std::vector<Card*> pointers = {&a, &b, &b};
  // The same pointer is stored at 1 and 2, and the first position wins. The next line passes the
  // object itself and gets the same answer.
  EXPECT_EQ(ListExtensions::IndexOf(pointers, &b), 1);
  EXPECT_EQ(ListExtensions::IndexOf(pointers, b), 1);
  EXPECT_EQ(ListExtensions::IndexOf(pointers, &alsoB), -1);
  EXPECT_EQ(ListExtensions::IndexOf(pointers, static_cast<Card*>(nullptr)), -1);
}

class ListExtensionsRefTest : public sc::test::EngineTest {};

TEST_F(ListExtensionsRefTest, IndexOfOnRefsFindsTheSameObject) {
  engine::GameObject& first = engine::GameObject::Create("First");
  engine::GameObject& second = engine::GameObject::Create("Second");
  engine::GameObject& namesake = engine::GameObject::Create("Second");
  std::vector<engine::Ref<engine::GameObject>> list = {first, second};
  EXPECT_EQ(ListExtensions::IndexOf(list, &second), 1);
  EXPECT_EQ(ListExtensions::IndexOf(list, engine::Ref<engine::GameObject>(first)), 0);
  // The namesake shares its name with the second object but is a different one, so it is not
  // found.
  EXPECT_EQ(ListExtensions::IndexOf(list, &namesake), -1);
  EXPECT_EQ(&ListExtensions::GetRandomElement(
                list, [&](const engine::Ref<engine::GameObject>& r) { return r.get() == &second; }),
            &list[1]);
}

}  // namespace
}  // namespace framework
