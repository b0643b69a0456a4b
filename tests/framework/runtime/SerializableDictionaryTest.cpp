/*
 * Checks a dictionary that keeps insertion order and is serialized as two parallel arrays, m_keys
 * and m_values. OnBeforeSerialize fills the arrays from the live entries, and OnAfterDeserialize
 * rebuilds the entries from them and then drops the arrays. The tests first call these callbacks
 * by hand and then reach them through JsonUtility. A derived class can store its values in another
 * type by overriding GetValue and SetValue, which convert one element at a time.
 */
#include "framework/runtime/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/JsonUtility.h"
#include "engine/log/LogCapture.h"

namespace framework {
namespace {

using Pairs = std::vector<std::pair<std::string, int>>;

// Opens the serialized arrays, as the scene serializer sees them.
class Table : public SerializableDictionary<std::string, int> {
 public:
  using SerializableDictionary::m_keys;
  using SerializableDictionary::m_values;
};

// Stores its values in another shape than the live dictionary: ints as decimal text.
class TextStoredTable : public SerializableDictionaryBase<std::string, int, std::string> {
 protected:
  int GetValue(const std::vector<std::string>& storage, size_t i) const override {
    return std::stoi(storage[i]);
  }
  // Assigns to an existing element, so storage must already be longer than i when this is called.
  void SetValue(std::vector<std::string>& storage, size_t i, const int& value) const override {
    storage[i] = std::to_string(value);
  }
};

// A value type with several fields. Fields hands each one to the visitor under a name, and these
// names become the keys of the JSON object.
struct Progress {
  std::string step;
  int tries = 0;
  template <class V>
  void Fields(V& v) {
    v("step", step);
    v("tries", tries);
  }
  bool operator==(const Progress&) const = default;
};

Pairs Contents(const SerializableDictionaryBase<std::string, int, int>& dict) {
  return Pairs(dict.begin(), dict.end());
}

TEST(SerializableDictionaryTest, IsADictionaryInInsertionOrder) {
  static_assert(std::is_base_of_v<SerializableDictionaryBase<>, Table>);
  Table dict;
  EXPECT_FALSE(dict.IsReadOnly());
  dict.Add("b", 2);
  dict.Set("a", 1);
  dict.Add({"c", 3});
  dict.Set("b", 20);  // a replaced value keeps its place
  EXPECT_EQ(Contents(dict), (Pairs{{"b", 20}, {"a", 1}, {"c", 3}}));
  EXPECT_EQ(dict.Keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(dict.Values(), (std::vector<int>{20, 1, 3}));
  EXPECT_EQ(dict.Count(), 3u);
  EXPECT_EQ(dict["a"], 1);
  dict.At("a") = 10;
  EXPECT_EQ(std::as_const(dict).At("a"), 10);

  int value = 0;
  EXPECT_TRUE(dict.TryGetValue("c", value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(dict.TryGetValue("zzz", value));
  // The failed lookup leaves the output argument alone, so it still holds the 3 from the lookup
  // before.
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(dict.ContainsKey("b"));
  EXPECT_FALSE(dict.ContainsKey("zzz"));

  EXPECT_TRUE(dict.Contains({"b", 20}));
  EXPECT_FALSE(dict.Contains({"b", 2}));
  EXPECT_FALSE(dict.Remove(std::pair<std::string, int>{"b", 2}));  // the value must match too
  EXPECT_TRUE(dict.Remove(std::pair<std::string, int>{"b", 20}));
  EXPECT_TRUE(dict.Remove("a"));
  EXPECT_FALSE(dict.Remove("a"));
  EXPECT_EQ(Contents(dict), (Pairs{{"c", 3}}));
  dict.Clear();
  EXPECT_EQ(dict.Count(), 0u);
}

TEST(SerializableDictionaryTest, MisuseThrowsAsCSharpDoes) {
  Table dict;
  dict.Add("a", 1);
  EXPECT_THROW(dict.Add("a", 2), std::invalid_argument);
  EXPECT_THROW(dict.Add({"a", 2}), std::invalid_argument);
  EXPECT_THROW((void)dict["missing"], std::out_of_range);
  EXPECT_THROW((void)dict.At("missing"), std::out_of_range);
  // The refused Add calls must not have replaced the value; overwriting is what Set is for.
  EXPECT_EQ(dict["a"], 1);
}

TEST(SerializableDictionaryTest, CopyToFillsFromTheIndexAndChecksRoom) {
  Table dict;
  dict.Add("x", 1);
  dict.Add("y", 2);
  Pairs target(4, {"-", 0});
  dict.CopyTo(target, 1);
  EXPECT_EQ(target, (Pairs{{"-", 0}, {"x", 1}, {"y", 2}, {"-", 0}}));
  // Index 3 lies inside the target but leaves one slot for two pairs. Index 5 is beyond the end of
  // the four slots and gives the other exception type.
  EXPECT_THROW(dict.CopyTo(target, 3), std::invalid_argument);
  EXPECT_THROW(dict.CopyTo(target, 5), std::out_of_range);
  // Two slots for two pairs from index 0 is an exact fit and must not be refused.
  Pairs exact(2);
  EXPECT_NO_THROW(dict.CopyTo(exact, 0));
}

TEST(SerializableDictionaryTest, BeforeSerializeWritesParallelArraysInOrder) {
  Table dict;
  dict.Add("b", 2);
  dict.Add("a", 1);
  dict.OnBeforeSerialize();
  EXPECT_EQ(dict.m_keys, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(dict.m_values, (std::vector<int>{2, 1}));
  EXPECT_EQ(dict.Count(), 2u);  // the live dictionary stays as it is
}

// Arrays of different length cannot be paired up, so the live entries stay. For keys a, b, a with
// values 1, 2, 3, the second "a" replaces the value but keeps the first position, giving a=3, b=2.
TEST(SerializableDictionaryTest, AfterDeserializeRebuildsOnlyFromArraysOfEqualLength) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<int> values;
    Pairs expected;
  };
  const Case cases[] = {
      {"repeated key keeps its last value", {"a", "b", "a"}, {1, 2, 3}, {{"a", 3}, {"b", 2}}},
      {"lengths differ: unchanged", {"a", "b"}, {1, 2, 3}, {{"old", 9}}},
      {"more keys than values: unchanged", {"a", "b", "c"}, {1}, {{"old", 9}}},
      {"empty arrays: empty", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table dict;
    // This entry tells the outcomes apart: it survives when the arrays are ignored and vanishes
    // when they are used, even if they are empty.
    dict.Add("old", 9);
    dict.m_keys = c.keys;
    dict.m_values = c.values;
    dict.OnAfterDeserialize();
    EXPECT_EQ(Contents(dict), c.expected);
    // The arrays are dropped in the refused cases as well, so mismatched data does not linger in
    // the object.
    EXPECT_FALSE(dict.m_keys.has_value());  // only present around serialization
    EXPECT_FALSE(dict.m_values.has_value());
  }
}

TEST(SerializableDictionaryTest, JsonFormIsExactlyTheTwoArrays) {
  Table dict;
  // Added against alphabetical order, so that sorted output would fail the comparison.
  dict.Add("lvl2", 7);
  dict.Add("lvl1", 3);
  EXPECT_EQ(engine::JsonUtility::ToJson(dict), R"({"m_keys":["lvl2","lvl1"],"m_values":[7,3]})");

  SerializableDictionary<std::string, int> empty;
  EXPECT_EQ(engine::JsonUtility::ToJson(empty), R"({"m_keys":[],"m_values":[]})");

  SerializableDictionary<int, Progress> records;
  records.Add(2, {"boss", 3});
  records.Add(1, {"intro", 1});
  EXPECT_EQ(
      engine::JsonUtility::ToJson(records),
      R"({"m_keys":[2,1],"m_values":[{"step":"boss","tries":3},{"step":"intro","tries":1}]})");
}

TEST(SerializableDictionaryTest, JsonReadsBackThroughTheCallbacks) {
  engine::LogCapture capture;
  Table dict;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(
      R"({"m_keys":["a","b","a"],"m_values":[1,2,3]})", dict));
  EXPECT_EQ(Contents(dict), (Pairs{{"a", 3}, {"b", 2}}));

  // Reading still returns true when the lengths differ: the JSON itself is well formed, and only
  // the rebuild is skipped.
  ASSERT_TRUE(
      engine::JsonUtility::FromJsonOverwrite(R"({"m_keys":["x","y"],"m_values":[1,2,3]})", dict));
  EXPECT_EQ(Contents(dict), (Pairs{{"a", 3}, {"b", 2}}));
  // A missing array is not the same as an empty one. Two empty arrays clear the dictionary, while
  // an absent array leaves it as it was.
  for (const char* oneArray : {R"({"m_keys":["x"]})", R"({"m_values":[1]})", "{}"}) {
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(oneArray, dict)) << oneArray;
    EXPECT_EQ(Contents(dict), (Pairs{{"a", 3}, {"b", 2}})) << oneArray;
  }

  SerializableDictionary<int, Progress> records;
  // Its key does not occur in the text, so the Keys check below shows that reading replaces the
  // entries and does not merge them.
  records.Add(5, {"old", 0});
  const std::string text =
      R"({"m_keys":[2,1],"m_values":[{"step":"boss","tries":3},{"step":"intro","tries":1}]})";
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(text, records));
  EXPECT_EQ(records.Keys(), (std::vector<int>{2, 1}));
  EXPECT_EQ(records.At(2), (Progress{"boss", 3}));
  EXPECT_EQ(engine::JsonUtility::ToJson(records), text);
  EXPECT_TRUE(capture.lines().empty());
}

// The int 120 is written as the string "120" by SetValue and turned back into 120 by GetValue.
// Reading into a second object ensures that the values come from the text and not from entries
// already there.
TEST(SerializableDictionaryTest, DerivedStorageShapeIsUsedBothWays) {
  TextStoredTable dict;
  dict.Add("gold", 120);
  dict.Add("gems", 4);
  const std::string text = engine::JsonUtility::ToJson(dict);
  EXPECT_EQ(text, R"({"m_keys":["gold","gems"],"m_values":["120","4"]})");

  TextStoredTable copy;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(text, copy));
  EXPECT_EQ(copy.Keys(), (std::vector<std::string>{"gold", "gems"}));
  EXPECT_EQ(copy.At("gold"), 120);
  EXPECT_EQ(copy.At("gems"), 4);
}

}  // namespace
}  // namespace framework
