/*
 * Checks a container open at both ends, where Push, Pop and PeekStack work on the front and
 * Enqueue, Dequeue and PeekQueue on the back. Dequeue therefore returns the element enqueued last,
 * while Pop takes the front, which enumeration also visits first.
 */
#include "framework/navigation/StackQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::StackQueue;

// Copies the elements from front to back, so a test can compare the whole order at once.
template <class T>
std::vector<T> Contents(const StackQueue<T>& container) {
  return std::vector<T>(container.begin(), container.end());
}

// The contents grow as 1, then 2 1, then 2 1 3, then 4 2 1 3.
TEST(StackQueueTest, PushGoesToTheFrontAndEnqueueToTheBack) {
  StackQueue<int> container;
  container.Enqueue(1);
  container.Push(2);
  container.Enqueue(3);
  container.Push(4);
  EXPECT_EQ(Contents(container), (std::vector<int>{4, 2, 1, 3}));
  EXPECT_EQ(container.Count(), 4u);
  EXPECT_EQ(container.PeekStack(), 4);
  EXPECT_EQ(container.PeekQueue(), 3);
}

TEST(StackQueueTest, PopTakesTheFrontAndDequeueTheBack) {
  StackQueue<int> container(std::vector<int>{1, 2, 3, 4});
  EXPECT_EQ(container.Pop(), 1);
  EXPECT_EQ(container.Dequeue(), 4);
  EXPECT_EQ(Contents(container), (std::vector<int>{2, 3}));
  EXPECT_EQ(container.Pop(), 2);
  EXPECT_EQ(container.Pop(), 3);
  EXPECT_EQ(container.Count(), 0u);
}

// An empty container returns a null pointer or 0 and its count stays at 0. A stored 0 looks the
// same as an empty result, so callers that care must look at Count first.
TEST(StackQueueTest, EmptyContainerGivesTheDefault) {
  StackQueue<std::shared_ptr<std::string>> pointers;
  EXPECT_EQ(pointers.Pop(), nullptr);
  EXPECT_EQ(pointers.Dequeue(), nullptr);
  EXPECT_EQ(pointers.PeekStack(), nullptr);
  EXPECT_EQ(pointers.PeekQueue(), nullptr);

  StackQueue<int> numbers(std::vector<int>{7});
  EXPECT_EQ(numbers.Pop(), 7);
  EXPECT_EQ(numbers.Pop(), 0);
  EXPECT_EQ(numbers.Dequeue(), 0);
  EXPECT_EQ(numbers.Count(), 0u);
}

TEST(StackQueueTest, PeeksDoNotRemove) {
  StackQueue<std::string> container(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(container.PeekStack(), "a");
  EXPECT_EQ(container.PeekQueue(), "b");
  EXPECT_EQ(Contents(container), (std::vector<std::string>{"a", "b"}));
}

// The first source element becomes the front. Popping from the container leaves the source at
// three elements.
TEST(StackQueueTest, ConstructionCopiesInEnumerationOrder) {
  const std::vector<std::string> source{"front", "middle", "back"};
  StackQueue<std::string> container(source);
  EXPECT_EQ(Contents(container), source);
  container.Pop();
  EXPECT_EQ(source.size(), 3u);
}

// Shared pointers compare by address, so an equal text in another object is not found; strings
// compare by value.
TEST(StackQueueTest, CheckIfExistsUsesTheElementEquality) {
  auto shared = std::make_shared<std::string>("x");
  StackQueue<std::shared_ptr<std::string>> pointers;
  pointers.Enqueue(std::make_shared<std::string>("y"));
  pointers.Enqueue(shared);
  EXPECT_TRUE(pointers.CheckIfExists(shared));
  EXPECT_FALSE(pointers.CheckIfExists(std::make_shared<std::string>("x")));  // another object

  StackQueue<std::string> texts(std::vector<std::string>{"a", "b", "c"});
  EXPECT_TRUE(texts.CheckIfExists("a"));
  EXPECT_TRUE(texts.CheckIfExists("c"));
  EXPECT_FALSE(texts.CheckIfExists("d"));
}

// The container stays usable after Clear: the next enqueued element is also its front.
TEST(StackQueueTest, ClearEmptiesIt) {
  StackQueue<int> container(std::vector<int>{1, 2, 3});
  container.Clear();
  EXPECT_EQ(container.Count(), 0u);
  EXPECT_EQ(container.begin(), container.end());
  container.Enqueue(5);
  EXPECT_EQ(container.PeekStack(), 5);
}

}  // namespace
