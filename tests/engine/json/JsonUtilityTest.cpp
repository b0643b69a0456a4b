#include "engine/json/JsonUtility.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/log/LogCapture.h"

namespace {

using engine::Json;
using engine::JsonUtility;
using engine::LogCapture;
using engine::LogType;

// Enums travel as their integer value, so Fast is written as 7, and the text "Fast" is refused in
// the table below.
enum class Mode : int { Off = 0, Fast = 7 };

struct Step {
  std::string name;
  int level = 0;
  std::vector<float> times;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("level", level);
    v("times", times);
  }
  // Compares floats with ==, so a record holding NaN never equals itself. The NaN test therefore
  // looks at the elements one by one.
  bool operator==(const Step&) const = default;
};

// Holds one member for each kind of field under test. A new member needs a line in Fields and a
// value other than its default in Sample; with the default, forgetting it in Fields would go
// unnoticed by the round trip.
struct Everything {
  bool flag = false;
  int8_t tiny = 0;
  uint8_t byte = 0;
  int16_t shortInt = 0;
  uint32_t count = 0;
  int32_t number = 0;
  int64_t big = 0;
  uint64_t huge = 0;
  float ratio = 0;
  double precise = 0;
  std::string text;
  Mode mode = Mode::Off;
  std::vector<int> ints;
  std::vector<bool> bools;
  std::vector<std::string> words;
  std::vector<std::vector<int>> grid;
  Step step;
  std::vector<Step> steps;
  Json extra;
  template <class V>
  void Fields(V& v) {
    v("flag", flag);
    v("tiny", tiny);
    v("byte", byte);
    v("shortInt", shortInt);
    v("count", count);
    v("number", number);
    v("big", big);
    v("huge", huge);
    v("ratio", ratio);
    v("precise", precise);
    v("text", text);
    v("mode", mode);
    v("ints", ints);
    v("bools", bools);
    v("words", words);
    v("grid", grid);
    v("step", step);
    v("steps", steps);
    v("extra", extra);
  }
  bool operator==(const Everything&) const = default;
};

// Fills every member with a value unlike its default, using range limits where a wrong conversion
// would show.
Everything Sample() {
  Everything e;
  e.flag = true;
  e.tiny = -128;
  e.byte = 255;
  e.shortInt = -32768;
  // Above the int32 maximum of 2147483647, so passing it through a signed 32-bit integer would
  // change it.
  e.count = 4000000000u;
  e.number = std::numeric_limits<int32_t>::min();
  e.big = std::numeric_limits<int64_t>::min();
  // Fits neither an int64 nor, exactly, a double, so it survives only if it is carried as an
  // unsigned 64-bit number.
  e.huge = std::numeric_limits<uint64_t>::max();
  e.ratio = 0.1f;
  e.precise = 0.1;
  e.text = "quote \" backslash \\ newline \n Türkçe 🏀";
  e.mode = Mode::Fast;
  e.ints = {1, -2, 3};
  e.bools = {true, false, true};
  e.words = {"a", ""};
  // The empty inner array must keep its place between the other two rows.
  e.grid = {{1, 2}, {}, {3}};
  e.step = {"inner", 4, {1.5f, 2.25f}};
  e.steps = {{"s1", 1, {}}, {"s2", 2, {0.3f}}};
  e.extra = Json::parse(R"({"any":[1,"two",null]})");
  return e;
}

TEST(JsonUtilityTest, EveryFieldTypeRoundTrips) {
  const Everything original = Sample();
  const std::string text = JsonUtility::ToJson(original);
  Everything read;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, read));
  EXPECT_EQ(read, original);
  // The indented form must read back to the same record as the compact one.
  EXPECT_EQ(JsonUtility::FromJson<Everything>(JsonUtility::ToJson(original, true)), original);
}

TEST(JsonUtilityTest, MembersAreWrittenInDeclarationOrderWithShortFloats) {
  // 0.1f must not appear with the extra digits of its double value, 2.0f keeps its decimal point,
  // and the negative zero keeps its sign.
  const Step step{"lift", 3, {0.1f, 2.0f, -0.0f}};
  EXPECT_EQ(JsonUtility::ToJson(step), R"({"name":"lift","level":3,"times":[0.1,2.0,-0.0]})");
  EXPECT_EQ(JsonUtility::ToJson(step, true),
            "{\n    \"name\": \"lift\",\n    \"level\": 3,\n    \"times\": [\n        0.1,\n"
            "        2.0,\n        -0.0\n    ]\n}");
}

// A float must read back bit for bit, including the halfway cases of the short form.
TEST(JsonUtilityTest, FloatsReadBackExactly) {
  std::vector<float> values = {0.1f,
                               1.0f / 3.0f,
                               16777217.0f,
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(),
                               3.4028234e38f,
                               1e-45f,
                               7.038531e-26f};
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns spread over all exponents, including very small and very large numbers.
    // Patterns that are infinite or NaN are left out because they are written as null.
    const float f = std::bit_cast<float>(uint32_t(random()));
    if (std::isfinite(f))
      values.push_back(f);
  }
  Step step;
  step.times = values;
  const Step read = JsonUtility::FromJson<Step>(JsonUtility::ToJson(step));
  ASSERT_EQ(read.times.size(), values.size());
  // Compares bits instead of values, since == would accept 0.0 in place of -0.0.
  for (size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(std::bit_cast<uint32_t>(read.times[i]), std::bit_cast<uint32_t>(values[i]))
        << "value " << values[i];
}

TEST(JsonUtilityTest, NonFiniteFloatsBecomeNullAndReadBackAsNan) {
  Step step;
  // JSON has no notation for either value. Both become null, so an infinity returns as NaN and its
  // sign and kind are lost.
  step.times = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  const std::string text = JsonUtility::ToJson(step);
  EXPECT_EQ(text, R"({"name":"","level":0,"times":[null,null]})");
  const Step read = JsonUtility::FromJson<Step>(text);
  ASSERT_EQ(read.times.size(), 2u);
  EXPECT_TRUE(std::isnan(read.times[0]));
  EXPECT_TRUE(std::isnan(read.times[1]));
}

TEST(JsonUtilityTest, ReadingFillsOnlyThePresentMembers) {
  Step step{"keep", 5, {1.0f}};
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"level": 9, "unknown": {"x": 1}})", step));
  EXPECT_EQ(step, (Step{"keep", 9, {1.0f}}));
  Everything e = Sample();
  // A nested record is merged, so step keeps its level of 4 and its times, but an array is
  // replaced as a whole, so the empty list clears ints.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"step": {"name": "renamed"}, "ints": []})", e));
  EXPECT_EQ(e.step, (Step{"renamed", 4, {1.5f, 2.25f}}));
  EXPECT_TRUE(e.ints.empty());
  EXPECT_EQ(e.words, Sample().words);
}

struct Refusal {
  const char* text;
  const char* error;
};

// Errors give the full path to the bad value, such as steps[1].level. The range cases lie just
// past a limit: 128 for int8, 2147483648 for int32, and 9223372036854775808 for int64. The parse
// messages contain the JSON library's own wording, so a change there would alter the expected
// text.
const Refusal Refusals[] = {
    {R"({"number": "12"})", "JsonUtility: field 'number': expected an integer, found string"},
    {R"({"number": 1.5})", "JsonUtility: field 'number': expected an integer, found number"},
    {R"({"flag": 1})", "JsonUtility: field 'flag': expected a boolean, found number"},
    {R"({"text": 5})", "JsonUtility: field 'text': expected a string, found number"},
    {R"({"text": null})", "JsonUtility: field 'text': expected a string, found null"},
    {R"({"ratio": "0.5"})", "JsonUtility: field 'ratio': expected a number, found string"},
    {R"({"ints": {}})", "JsonUtility: field 'ints': expected an array, found object"},
    {R"({"ints": [1, "2"]})", "JsonUtility: field 'ints[1]': expected an integer, found string"},
    {R"({"grid": [[1], [2, true]]})",
     "JsonUtility: field 'grid[1][1]': expected an integer, found boolean"},
    {R"({"step": []})", "JsonUtility: field 'step': expected an object, found array"},
    {R"({"steps": [{}, {"level": "x"}]})",
     "JsonUtility: field 'steps[1].level': expected an integer, found string"},
    {R"({"tiny": 128})", "JsonUtility: field 'tiny': 128 is out of range"},
    {R"({"byte": -1})", "JsonUtility: field 'byte': -1 is out of range"},
    {R"({"number": 2147483648})", "JsonUtility: field 'number': 2147483648 is out of range"},
    {R"({"big": 9223372036854775808})",
     "JsonUtility: field 'big': 9223372036854775808 is out of range"},
    {R"({"mode": "Fast"})", "JsonUtility: field 'mode': expected an integer, found string"},
    {R"([1, 2])", "JsonUtility: the top level: expected an object, found array"},
    {R"("text")", "JsonUtility: the top level: expected an object, found string"},
    {R"({"number": 1,})",
     "JsonUtility: cannot parse JSON: [json.exception.parse_error.101] parse error at line 1, "
     "column 14: syntax error while parsing object key - unexpected '}'; expected string "
     "literal"},
    {"",
     "JsonUtility: cannot parse JSON: [json.exception.parse_error.101] parse error at line 1, "
     "column 1: syntax error while parsing value - unexpected end of input; expected '[', "
     "'{', or a literal"},
};

TEST(JsonUtilityTest, WrongTextOrTypeIsRefusedAndLeavesTheRecordUnchanged) {
  // Object cases get two valid members inserted after the brace, so {"flag": 1} becomes
  // {"shortInt": 1, "words": ["changed"], "flag": 1}. Syntax errors are used as they stand,
  // because their message names a column that the insertion would shift.
  for (const auto& c : Refusals) {
    SCOPED_TRACE(c.text);
    // Members before the bad one are valid, so a partial write would show.
    const std::string text =
        c.text[0] == '{' && c.text[1] != '}' && std::strstr(c.error, "parse") == nullptr
            ? std::string(R"({"shortInt": 1, "words": ["changed"], )") + (c.text + 1)
            : std::string(c.text);
    Everything e = Sample();
    // Created anew for each case, so the single captured line belongs to this text.
    LogCapture log;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, e));
    EXPECT_EQ(e, Sample());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, LogType::Error);
    EXPECT_EQ(log.lines()[0].text, c.error);
  }
}

// A record whose "extra" value is `arrays` arrays inside one another; the record counts as 1 deep.
std::string NestedExtra(int arrays) {
  return R"({"extra": )" + std::string(size_t(arrays), '[') + std::string(size_t(arrays), ']') +
         "}";
}

TEST(JsonUtilityTest, TextNestedDeeperThanTheLimitIsRefused) {
  struct DepthCase {
    std::string text;
    bool read;
  };
  const DepthCase cases[] = {
      {NestedExtra(255), true},  // 256 deep
      {NestedExtra(256), false},
      {NestedExtra(20000), false},
      {R"({"text": ")" + std::string(300, '[') + R"(\"{"})", true},  // brackets in a string
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    Everything e = Sample();
    LogCapture log;
    EXPECT_EQ(JsonUtility::FromJsonOverwrite(c.text, e), c.read);
    if (c.read) {
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    EXPECT_EQ(e, Sample());
    EXPECT_EQ(
        log.Texts(LogType::Error),
        std::vector<std::string>{"JsonUtility: cannot parse JSON: nested more than 256 deep"});
  }
  EXPECT_TRUE(JsonUtility::ParseOrDiscard(NestedExtra(256)).is_discarded());
  EXPECT_EQ(JsonUtility::ParseOrDiscard(NestedExtra(1)), Json::parse(R"({"extra": []})"));
}

TEST(JsonUtilityTest, FromJsonGivesADefaultRecordForRefusedText) {
  LogCapture log;
  // The valid name is dropped as well: the result is a plain default record, not a partly filled
  // one.
  EXPECT_EQ(JsonUtility::FromJson<Step>(R"({"name": "x", "level": "high"})"), Step{});
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

TEST(JsonUtilityTest, FromJsonValueReportsWithoutLogging) {
  Step step{"keep", 1, {}};
  std::string error;
  LogCapture log;
  EXPECT_FALSE(JsonUtility::FromJsonValue(Json::parse(R"({"level": []})"), step, error));
  // The message comes without the "JsonUtility: " prefix that the logging calls put in front.
  EXPECT_EQ(error, "field 'level': expected an integer, found array");
  EXPECT_EQ(step, (Step{"keep", 1, {}}));
  EXPECT_TRUE(JsonUtility::FromJsonValue(Json::parse(R"({"level": 2})"), step, error));
  // A successful read clears the message left by the earlier failure.
  EXPECT_EQ(error, "");
  EXPECT_EQ(step.level, 2);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(JsonUtility::ToJsonValue(step), Json::parse(R"({"name":"keep","level":2,"times":[]})"));
}

TEST(JsonUtilityTest, TextThatIsNotUtf8IsWrittenWithReplacements) {
  Step step;
  // The byte 0xFF cannot occur in UTF-8, so it is written as U+FFFD, the bytes EF BF BD. The space
  // after it also ends the hex escape, which would otherwise take in following hex digits.
  step.name = "bad \xff byte";
  EXPECT_EQ(JsonUtility::ToJson(step),
            "{\"name\":\"bad \xEF\xBF\xBD byte\",\"level\":0,\"times\":[]}");
}

// Keeps a map in parallel arrays around serialization, as SerializableDictionary does.
struct Pairs {
  // Not listed in Fields, so its content reaches the text only through the two arrays that the
  // hooks fill and read.
  std::vector<std::pair<std::string, int>> live;
  std::vector<std::string> keys;
  std::vector<int> values;
  int beforeCalls = 0;
  int afterCalls = 0;
  template <class V>
  void Fields(V& v) {
    v("m_keys", keys);
    v("m_values", values);
  }
  void OnBeforeSerialize() {
    ++beforeCalls;
    // Clearing first keeps a second write from appending the same pairs again.
    keys.clear();
    values.clear();
    for (const auto& [k, value] : live) {
      keys.push_back(k);
      values.push_back(value);
    }
  }
  void OnAfterDeserialize() {
    ++afterCalls;
    live.clear();
    // Stops at the shorter array, so three keys with two values give two pairs.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
      live.emplace_back(keys[i], values[i]);
    keys.clear();
    values.clear();
  }
};

// Places the hooked record both as a direct member and inside an array, to show that hooks run at
// both depths.
struct Holder {
  Pairs pairs;
  std::vector<Pairs> more;
  template <class V>
  void Fields(V& v) {
    v("pairs", pairs);
    v("more", more);
  }
};

TEST(JsonUtilityTest, HooksRunAroundWritingAndReadingAtEveryLevel) {
  Pairs pairs;
  pairs.live = {{"b", 2}, {"a", 1}};
  const std::string text = JsonUtility::ToJson(pairs);
  EXPECT_EQ(text, R"({"m_keys":["b","a"],"m_values":[2,1]})");
  // The caller's const record is untouched: the hook ran on a copy.
  EXPECT_EQ(pairs.beforeCalls, 0);
  EXPECT_TRUE(pairs.keys.empty());

  Pairs read;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, read));
  EXPECT_EQ(read.afterCalls, 1);
  EXPECT_EQ(read.live, pairs.live);
  EXPECT_TRUE(read.keys.empty());

  Holder holder;
  holder.pairs = pairs;
  holder.more = {pairs};
  const std::string nested = JsonUtility::ToJson(holder);
  EXPECT_EQ(nested, R"({"pairs":{"m_keys":["b","a"],"m_values":[2,1]},)"
                    R"("more":[{"m_keys":["b","a"],"m_values":[2,1]}]})");
  Holder back;
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(nested, back));
  EXPECT_EQ(back.pairs.live, pairs.live);
  ASSERT_EQ(back.more.size(), 1u);
  EXPECT_EQ(back.more[0].live, pairs.live);
  EXPECT_EQ(back.more[0].afterCalls, 1);
}

TEST(JsonUtilityTest, AfterDeserializeDoesNotRunForARefusedRead) {
  // The valid pairs come before the bad member, so the caller's record must see no effect of the
  // hook until the whole text has been accepted.
  Holder holder;
  holder.pairs.live = {{"x", 1}};
  LogCapture log;
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(
      R"({"pairs": {"m_keys": ["y"], "m_values": [2]}, "more": 3})", holder));
  EXPECT_EQ(holder.pairs.afterCalls, 0);
  EXPECT_EQ(holder.pairs.live, (std::vector<std::pair<std::string, int>>{{"x", 1}}));
  EXPECT_EQ(log.Texts(),
            std::vector<std::string>{"JsonUtility: field 'more': expected an array, found number"});
}

}  // namespace

// Optional arrays keep "absent" apart from "empty", as the parallel-array dictionaries need.
struct MaybeArrays {
  std::optional<std::vector<std::string>> keys;
  std::optional<std::vector<int>> values;
  // An array element cannot be left out without shifting the others, so an empty one is written as
  // null, while an empty optional member is omitted altogether.
  std::vector<std::optional<int>> holes;
  template <class V>
  void Fields(V& v) {
    v("m_keys", keys);
    v("m_values", values);
    v("holes", holes);
  }
  bool operator==(const MaybeArrays&) const = default;
};

TEST(JsonUtilityTest, OptionalFieldsAreLeftOutWhenEmptyAndReadBackAsAbsent) {
  MaybeArrays some;
  some.keys = std::vector<std::string>{};
  some.holes = {1, std::nullopt};
  const std::string text = JsonUtility::ToJson(some);
  EXPECT_EQ(text, R"({"m_keys":[],"holes":[1,null]})");
  EXPECT_EQ(JsonUtility::FromJson<MaybeArrays>(text), some);

  MaybeArrays kept;
  kept.values = std::vector<int>{7};
  // A missing member keeps its old value, so values still holds 7; only the explicit null further
  // down resets it.
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"m_keys": ["a"]})", kept));
  EXPECT_EQ(kept.keys, std::vector<std::string>{"a"});
  EXPECT_EQ(kept.values, std::vector<int>{7});
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"m_values": null})", kept));
  EXPECT_FALSE(kept.values.has_value());

  LogCapture log;
  EXPECT_FALSE(JsonUtility::FromJsonOverwrite(R"({"m_values": [1, "x"]})", kept));
  EXPECT_EQ(log.Texts(),
            std::vector<std::string>{
                "JsonUtility: field 'm_values[1]': expected an integer, found string"});
  // The first element was valid, yet no partly read array is left behind.
  EXPECT_FALSE(kept.values.has_value());
}
