/*
 * Checks a decimal number type that keeps a float prefix and an int power of ten, together with
 * the helpers that convert, parse, round, randomize and print it. The tests share no objects: each
 * builds its own numbers and compares prefix and power separately through ExpectValue, or error
 * texts through ExpectThrowsWithText. The first tests cover normalization and the setters that
 * bypass it, and later ones use those setters to build states the constructor would not produce.
 * The rest run from arithmetic and its limits through comparison to conversions and text. Expected
 * values are literals worked out by hand, so a change in rounding or tie handling shows up as a
 * failed row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/math/Random.h"
#include "game/screens/Extensions.h"
#include "game/screens/ScientificFloat.h"

namespace game {
namespace {

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

// Compares the two stored parts instead of using operator==, which treats two zeros as equal
// whatever their powers. The prefix may differ by a few float steps, but the power must match
// exactly.
void ExpectValue(const ScientificFloat& value, float prefix, int power) {
  EXPECT_FLOAT_EQ(value.Prefix(), prefix) << value.ToString();
  EXPECT_EQ(value.Power(), power) << value.ToString();
}

// Runs the call and compares the text of whatever std::exception it throws; the exact type is not
// checked here. ADD_FAILURE records the failure and lets the test go on, so a loop over several
// inputs still tries the remaining ones.
template <class F>
void ExpectThrowsWithText(F&& call, const std::string& text) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& error) {
    EXPECT_EQ(error.what(), text);
  }
}

TEST(ScientificFloatTest, ConstructorNormalizes) {
  struct Row {
    float prefix;
    int power;
    float expectedPrefix;
    int expectedPower;
  };
  // The prefix is brought to a magnitude from 1 up to 10 and the power moves with it: -250 with
  // power 1 shifts two places and becomes -2.5 with power 3. A zero prefix drops its power, so {0,
  // 7} becomes {0, 0}. With IntMin the prefix is already 1, so no shift touches the power.
  const Row rows[] = {
      {12345, 0, 1.2345f, 4}, {-250, 1, -2.5f, 3}, {0, 7, 0, 0},    {5, 2, 5, 2},
      {9.5f, -3, 9.5f, -3},   {1e20f, 0, 1, 20},   {-10, 0, -1, 1}, {1, IntMin, 1, IntMin},
  };
  for (const Row& row : rows)
    ExpectValue(ScientificFloat(row.prefix, row.power), row.expectedPrefix, row.expectedPower);
  ExpectValue(ScientificFloat(), 0, 0);
  ExpectValue(ScientificFloat::Zero(), 0, 0);
  ExpectValue(ScientificFloat::MaxValue(), 9.99999f, IntMax);
  ExpectValue(ScientificFloat::MinValue(), 9.99999f, IntMin);
}

TEST(ScientificFloatTest, PrefixBelowOneIsRefusedWithItsMessage) {
  // The two-argument constructor scales down but refuses to scale up, and the sign makes no
  // difference. The one-argument conversion does accept 0.05 and yields 5E-2, so the two ways of
  // construction must not be merged.
  for (float prefix : {0.5f, -0.5f, 0.05f})
    ExpectThrowsWithText([&] { (void)ScientificFloat(prefix, 3); },
                         "Prefix of a scientific expression should be higher than 1!");
}

TEST(ScientificFloatTest, SettersStoreAsGivenAndRaiseOnlyOnChange) {
  ScientificFloat value(2, 3);
  int raised = 0;
  auto subscription = value.PropertyChanged.Add([&] { ++raised; });
  // Writing back the values already held must not raise the event, hence a count of 0 after two
  // setter calls.
  value.SetPrefix(2);
  value.SetPower(3);
  EXPECT_EQ(raised, 0);
  value.SetPrefix(0.25f);  // no normalization here
  value.SetPower(-7);
  EXPECT_EQ(raised, 2);
  ExpectValue(value, 0.25f, -7);

  // A copy is a new number: it has no subscribers of the original.
  ScientificFloat copy = value;
  copy.SetPrefix(5);
  EXPECT_EQ(raised, 2);
}

TEST(ScientificFloatTest, Addition) {
  // 5 + 5 gives 10 at power 3, which is carried to 1 at power 4.
  ExpectValue(ScientificFloat(5, 3) + ScientificFloat(5, 3), 1, 4);
  // The smaller operand is shifted to the larger power before adding: 2.5E+2 counts as 0.25E+3,
  // and 1.5 + 0.25 = 1.75.
  ExpectValue(ScientificFloat(1.5f, 3) + ScientificFloat(2.5f, 2), 1.75f, 3);
  // When the prefixes cancel, the shared power 3 is dropped and the result is the plain zero.
  ExpectValue(ScientificFloat(-5, 3) + ScientificFloat(5, 3), 0, 0);
  ExpectValue(ScientificFloat(1, 3) + ScientificFloat(), 1, 3);
  // More than 30 powers apart: the larger operand, untouched.
  ExpectValue(ScientificFloat(1, 40) + ScientificFloat(1, 3), 1, 40);
  ExpectValue(ScientificFloat(1, 3) + ScientificFloat(1, 40), 1, 40);
  ScientificFloat unnormalized(1, 40);
  // The setter leaves 42 at power 40. Seeing 42 and 40 come back proves that the operand is
  // returned as it stands, since normalizing would give 4.2 at power 41.
  unnormalized.SetPrefix(42);
  ExpectValue(unnormalized + ScientificFloat(1, 3), 42, 40);
  // Exactly 30 apart is still added (and the small part is lost in single precision).
  ExpectValue(ScientificFloat(1, 33) + ScientificFloat(1, 3), 1, 33);
}

TEST(ScientificFloatTest, Subtraction) {
  ExpectValue(ScientificFloat(3, 2) - ScientificFloat(1, 2), 2, 2);
  ExpectValue(ScientificFloat(1, 2) - ScientificFloat(3, 2), -2, 2);
  ExpectValue(ScientificFloat(1, 2) - ScientificFloat(1, 2), 0, 0);
  // 1 - 1.5 gives -0.5 at power 3, a magnitude below one. The operator has to shift it up to -5 at
  // power 2, although the two-argument constructor refuses such a prefix.
  ExpectValue(ScientificFloat(1, 3) - ScientificFloat(1.5f, 3), -5, 2);
  ExpectValue(ScientificFloat(1, 40) - ScientificFloat(1, 3), 1, 40);
  // When the first operand is the negligible one, the result is the second with its sign turned,
  // not the second itself.
  ExpectValue(ScientificFloat(1, 3) - ScientificFloat(1, 40), -1, 40);
}

TEST(ScientificFloatTest, MultiplicationAndDivision) {
  // Prefixes multiply and powers add: 2 x 5 = 10 at power 7, then normalized to 1 at power 8.
  ExpectValue(ScientificFloat(2, 3) * ScientificFloat(5, 4), 1, 8);
  ExpectValue(ScientificFloat(1.5f, 2) * ScientificFloat(3, -1), 4.5f, 1);
  ExpectValue(ScientificFloat() * ScientificFloat(5, 4), 0, 0);
  ExpectValue(ScientificFloat(5, 4) * ScientificFloat(), 0, 0);
  ExpectValue(ScientificFloat(3, 2) / ScientificFloat(2, 0), 1.5f, 2);
  // Division can leave a prefix below one: 1 / 4 = 0.25 at power 0 becomes 2.5 at power -1.
  ExpectValue(ScientificFloat(1, 0) / ScientificFloat(4, 0), 2.5f, -1);
  ExpectValue(ScientificFloat(-6, 10) / ScientificFloat(3, 4), -2, 6);
  ExpectValue(ScientificFloat() / ScientificFloat(), 0, 0);  // a zero dividend wins
  ExpectThrowsWithText([] { (void)(ScientificFloat(1, 0) / ScientificFloat()); },
                       "Attempted to divide by zero.");
  // The text helper accepts any std::exception, so the type is pinned by a second call.
  EXPECT_THROW((void)(ScientificFloat(1, 0) / ScientificFloat()), std::domain_error);
}

TEST(ScientificFloatTest, PowersSaturateInsteadOfWrapping) {
  // 9.99999 x 2 = 19.99998 normalizes to 1.999998 and would need a power of IntMax + 1. The power
  // stays at IntMax while the prefix is still divided by ten.
  ExpectValue(ScientificFloat::MaxValue() * ScientificFloat(2, 0), 1.999998f, IntMax);
  ExpectValue(ScientificFloat::MaxValue() * ScientificFloat::MaxValue(), 9.99998f, IntMax);
  ExpectValue(ScientificFloat::MinValue() * ScientificFloat::MinValue(), 9.99998f, IntMin);
  // The largest power divided by a negative power keeps its power (the special case).
  ExpectValue(ScientificFloat::MaxValue() / ScientificFloat(1, -5), 9.99999f, IntMax);
  // 5 - IntMin does not fit in an int, so the power stops at IntMax.
  ExpectValue(ScientificFloat(1, 5) / ScientificFloat(1, IntMin), 1, IntMax);
  // The distance between these powers does not fit in an int either. The check for operands too
  // far apart must still see it as large and return the bigger operand.
  ExpectValue(ScientificFloat(1, IntMax) + ScientificFloat(1, IntMin), 1, IntMax);
}

TEST(ScientificFloatTest, ClampPrefixAndNoOverflow) {
  const float infinity = std::numeric_limits<float>::infinity();
  // Infinity and the largest finite float are both replaced by 9.99 with the sign kept, while 3e38
  // just below passes through unchanged.
  EXPECT_FLOAT_EQ(ScientificFloat::ClampPrefix(infinity), 9.99f);
  EXPECT_FLOAT_EQ(ScientificFloat::ClampPrefix(-infinity), -9.99f);
  EXPECT_FLOAT_EQ(ScientificFloat::ClampPrefix(3.4028235e38f), 9.99f);
  EXPECT_FLOAT_EQ(ScientificFloat::ClampPrefix(-3.4028235e38f), -9.99f);
  EXPECT_FLOAT_EQ(ScientificFloat::ClampPrefix(3e38f), 3e38f);
  EXPECT_FLOAT_EQ(ScientificFloat::ClampPrefix(5), 5);
  const ScientificFloat value(2, 3);
  // Comparing addresses shows that the argument itself comes back, not a copy of it.
  EXPECT_EQ(&ScientificFloat::NoOverflow(value), &value);
}

// The remainder is a - b x quotient, with the prefix of the quotient cut to a whole number. 7 / 2
// = 3.5 is cut to 3, leaving 7 - 6 = 1; 1 / 4 is cut to 0, leaving 1. For 25 / 2 the quotient is
// 1.25 at power 1, which is cut to 1 at power 1, that is 10.
TEST(ScientificFloatTest, RemainderTruncatesTheQuotient) {
  ExpectValue(ScientificFloat(7, 0) % ScientificFloat(2, 0), 1, 0);
  ExpectValue(ScientificFloat(1, 0) % ScientificFloat(4, 0), 1, 0);  // quotient below 1
  ExpectValue(ScientificFloat(6, 0) % ScientificFloat(3, 0), 0, 0);
  // A quotient of power 1 keeps one digit only: 25 % 2 reads 25 - 2 x 10.
  ExpectValue(ScientificFloat(2.5f, 1) % ScientificFloat(2, 0), 5, 0);
}

TEST(ScientificFloatTest, ComparisonsLookAtPowersFirst) {
  struct Row {
    ScientificFloat a, b;
    bool equal, greater, less;
  };
  // The power has to come from the setter, because the constructor resets the power of a zero.
  ScientificFloat zeroWithPower;
  zeroWithPower.SetPower(5);
  // The higher power wins before signs or prefixes are looked at, so -5E+3 ranks above 2E+1. Zero
  // against a zero with power 5 is equal and also less, because equality looks at the zero
  // prefixes while the ordering looks at 0 < 5.
  const Row rows[] = {
      {{-5, 3}, {2, 1}, false, true, false},  {{2, 3}, {1, 3}, false, true, false},
      {{1, 3}, {2, 3}, false, false, true},   {{2, 3}, {2, 3}, true, false, false},
      {{}, zeroWithPower, true, false, true},  // zero prefixes are equal whatever the powers
      {{-1, 3}, {-2, 3}, false, true, false},
  };
  for (const Row& row : rows) {
    const std::string label = row.a.ToString() + " vs " + row.b.ToString();
    EXPECT_EQ(row.a == row.b, row.equal) << label;
    EXPECT_EQ(row.a != row.b, !row.equal) << label;
    EXPECT_EQ(row.a > row.b, row.greater) << label;
    EXPECT_EQ(row.a < row.b, row.less) << label;
    EXPECT_EQ(row.a >= row.b, row.equal || row.greater) << label;
    EXPECT_EQ(row.a <= row.b, row.equal || row.less) << label;
  }
  ScientificFloat nan(1, 0);
  nan.SetPrefix(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(nan == nan);  // the same object is never unequal to itself
  EXPECT_FALSE(nan != nan);
}

TEST(ScientificFloatTest, MissingValuesCompareAsReferences) {
  const ScientificFloat a(1, 2);
  const ScientificFloat b(1, 2);
  // Equals takes pointers so that a missing value can be passed: two nulls are equal, and one null
  // differs from any number. Two distinct objects are compared by value, as the last line shows.
  EXPECT_TRUE(ScientificFloat::Equals(nullptr, nullptr));
  EXPECT_FALSE(ScientificFloat::Equals(&a, nullptr));
  EXPECT_FALSE(ScientificFloat::Equals(nullptr, &a));
  EXPECT_TRUE(ScientificFloat::Equals(&a, &b));
}

TEST(ScientificFloatTest, MaxAndMinReturnTheOperandsThemselves) {
  const ScientificFloat small(1, 2);
  const ScientificFloat big(1, 5);
  const ScientificFloat same(1, 5);
  EXPECT_EQ(&ScientificFloat::Max(small, big), &big);
  EXPECT_EQ(&ScientificFloat::Max(big, small), &big);
  EXPECT_EQ(&ScientificFloat::Min(small, big), &small);
  EXPECT_EQ(&ScientificFloat::Min(big, small), &small);
  EXPECT_EQ(&ScientificFloat::Max(big, same), &same);  // not greater: the second
  // On a tie Min hands back the first operand and Max the second, so the two calls together still
  // return both objects.
  EXPECT_EQ(&ScientificFloat::Min(big, same), &big);
}

TEST(ScientificFloatTest, ToStringWritesPrefixAndSignedPower) {
  EXPECT_EQ(ScientificFloat(1.5f, 3).ToString(), "1.5E+3");
  EXPECT_EQ(ScientificFloat(2, -4).ToString(), "2E-4");
  EXPECT_EQ(ScientificFloat(-2.5f, 0).ToString(), "-2.5E+0");
  EXPECT_EQ(ScientificFloat().ToString(), "0E+0");
  // Writing a number and reading it back must give an equal number, here for a positive, a
  // negative and a three-digit power.
  for (const ScientificFloat& value :
       {ScientificFloat(1.5f, 3), ScientificFloat(2, -4), ScientificFloat(-9.25f, 123)})
    EXPECT_EQ(Extensions::ParseScientificFloatString(value.ToString()), value);
}

TEST(ScientificFloatTest, ConversionsFromNumbers) {
  ExpectValue(ScientificFloat(12345.0f), 1.2345f, 4);
  ExpectValue(ScientificFloat(0.05f), 5, -2);
  ExpectValue(ScientificFloat(-0.5f), -5, -1);
  // The smallest positive float counts as zero. The input 3.0e-45 below is stored as the nearest
  // float, two steps of about 1.4013e-45, which is why 2.802597 is expected and not 3.
  ExpectValue(ScientificFloat(1e-45f), 0, 0);
  ExpectValue(ScientificFloat(3.0e-45f), 2.802597f, -45);  // a denormal above the threshold
  ExpectValue(ScientificFloat(1e300), 1, 300);
  ExpectValue(ScientificFloat(5e-324), 0, 0);
  ExpectValue(ScientificFloat(1.23456789), 1.234568f, 0);  // six decimals of the exponent text
  ExpectValue(ScientificFloat(0), 0, 0);
  ExpectValue(ScientificFloat(42), 4.2f, 1);
  ExpectValue(ScientificFloat(-12345), -1.2345f, 4);
  ExpectValue(ScientificFloat(99999995), 1, 8);  // rounds up into the next power
  // 1.23456749 is rounded to six decimals, giving 1.234567, just as the neighbouring 99999995 is
  // rounded to 10.000000 and carried.
  ExpectValue(ScientificFloat(123456749), 1.234567f, 8);
  ExpectValue(ScientificFloat(std::numeric_limits<uint64_t>::max()), 1.844674f, 19);
  ExpectValue(ScientificFloat(std::numeric_limits<int64_t>::min()), -9.223372f, 18);
  ExpectValue(Extensions::Scientify(7u), 7, 0);
  // Infinity and NaN have no prefix and power to store, and they are refused with the same text
  // that the exponent parser uses.
  for (float bad :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    ExpectThrowsWithText([&] { (void)Extensions::Scientify(bad); },
                         "Input string was not in a correct format.");
}

TEST(ScientificFloatTest, PlainNumbersMixIntoArithmetic) {
  // The plain number is converted first: 500 becomes 5E+2, so the sum is 1 + 0.5 = 1.5 at power 3.
  ExpectValue(ScientificFloat(1, 3) + 500, 1.5f, 3);
  ExpectValue(ScientificFloat(1, 3) * 2.5f, 2.5f, 3);
  ExpectValue(ScientificFloat(3, 6) / 3.0, 1, 6);
  EXPECT_TRUE(ScientificFloat(1, 3) == 1000);
  EXPECT_TRUE(ScientificFloat(1, 3) > 999.0f);
  EXPECT_TRUE(ScientificFloat() == 0);
}

TEST(ScientificFloatTest, ConversionsToNumbers) {
  EXPECT_DOUBLE_EQ(double(ScientificFloat(1.5f, 3)), 1500.0);
  EXPECT_DOUBLE_EQ(Extensions::ToDouble(ScientificFloat(2, -4)), 2e-4);
  // Powers beyond the range of a double end in infinity at the top and 0 at the bottom, without an
  // exception.
  EXPECT_TRUE(std::isinf(double(ScientificFloat::MaxValue())));
  EXPECT_EQ(double(ScientificFloat::MinValue()), 0.0);
  EXPECT_EQ(uint64_t(ScientificFloat(1.5f, 3)), 1500u);
  // The unsigned conversion saturates: too large gives the greatest uint64_t, and a negative
  // number gives 0.
  EXPECT_EQ(uint64_t(ScientificFloat::MaxValue()), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(uint64_t(ScientificFloat(-1.5f, 3)), 0u);
}

TEST(ScientificFloatTest, ParseScientificFloatReadsDigitStrings) {
  struct Row {
    const char* text;
    float prefix;
    int power;
  };
  // Leading zeros are skipped, and the power is the count of remaining digits less one: "0042"
  // gives 4.2 at power 1. Digits after the sixth are cut, not rounded, so 123456789 gives 1.23456.
  // Empty and non-digit text yields zero, unlike the exponent parser, which throws.
  const Row rows[] = {
      {"0", 0, 0},       {"42", 4.2f, 1}, {"123456789", 1.23456f, 8},
      {"7", 7, 0},       {"", 0, 0},      {"abc", 0, 0},
      {"0042", 4.2f, 1}, {"000", 0, 0},   {"100000000000", 1, 11},
  };
  for (const Row& row : rows) {
    // ExpectValue knows nothing of the input text, so the trace names the row that failed.
    SCOPED_TRACE(row.text);
    ExpectValue(Extensions::ParseScientificFloat(row.text), row.prefix, row.power);
  }
}

TEST(ScientificFloatTest, ParseScientificFloatStringReadsExponentText) {
  ExpectValue(Extensions::ParseScientificFloatString("1.5E+3"), 1.5f, 3);
  ExpectValue(Extensions::ParseScientificFloatString("2e-4"), 2, -4);
  // A prefix of 25 is accepted and normalized, so the power rises from 1 to 2.
  ExpectValue(Extensions::ParseScientificFloatString("25e1"), 2.5f, 2);
  ExpectValue(Extensions::ParseScientificFloatString("0e0"), 0, 0);
  // In turn these lack an exponent, lack both digits and exponent, lack a prefix, and have an
  // exponent that is not a number.
  for (const char* bad : {"1.5", "abc", "e3", "1.5eX"})
    ExpectThrowsWithText([&] { (void)Extensions::ParseScientificFloatString(bad); },
                         "Input string was not in a correct format.");
}

TEST(ScientificFloatTest, RoundingChangesTheGivenObject) {
  struct Row {
    float prefix;
    int power;
    int digits;
    float rounded, floored;
  };
  // The decimals kept are the smaller of digits and power: {1.5, 0, 3} keeps none, and {1.23456,
  // 1, 3} keeps one. Ties round to the even digit, so 2.5 gives 2 and -1.25 gives -1.2. Flooring
  // goes down, not toward zero, so -1.25 gives -1.3.
  const Row rows[] = {
      {1.23456f, 8, 2, 1.23f, 1.23f},
      {1.789f, 5, 2, 1.79f, 1.78f},
      {1.5f, 0, 3, 2, 1},
      {2.5f, 0, 1, 2, 2},
      {1.23456f, 1, 3, 1.2f, 1.2f},
      {-1.25f, 4, 1, -1.2f, -1.3f},
  };
  for (const Row& row : rows) {
    ScientificFloat value(row.prefix, row.power);
    int raised = 0;
    auto subscription = value.PropertyChanged.Add([&] { ++raised; });
    EXPECT_EQ(&Extensions::Round(value, row.digits), &value);
    ExpectValue(value, row.rounded, row.power);
    // Each row here changes its prefix, so one event is expected; the case without a change
    // follows after the loop.
    EXPECT_EQ(raised, row.rounded != row.prefix ? 1 : 0);
    ScientificFloat floored(row.prefix, row.power);
    EXPECT_EQ(&Extensions::FloorToInt(floored, row.digits), &floored);
    ExpectValue(floored, row.floored, row.power);
  }
  ScientificFloat unchanged(1.5f, 5);
  int raised = 0;
  auto subscription = unchanged.PropertyChanged.Add([&] { ++raised; });
  Extensions::Round(unchanged, 1);
  EXPECT_EQ(raised, 0);
}

TEST(ScientificFloatTest, RandomScalesWithinTheBoundsAndRepeatsWithTheSeed) {
  const ScientificFloat value(2, 3);
  // The offsets reach 0.1 below and 0.2 above a factor of 1, so draws fall between 1800 and 2400.
  // The small margin allows for float error.
  for (int i = 0; i < 50; ++i) {
    const double drawn = double(Extensions::Random(value, 0.1f, 0.2f));
    EXPECT_GE(drawn, 2000 * 0.9 - 1e-3);
    EXPECT_LE(drawn, 2000 * 1.2 + 1e-3);
  }
  // Resetting the seed replays the same draw by hand. This pins the formula to a single Range from
  // 1 - 0.5 to 1 + 0.5 multiplied into the value; an extra draw before it would break the match.
  engine::Random::InitState(7);
  const ScientificFloat first = Extensions::Random(value, 0.5f, 0.5f);
  engine::Random::InitState(7);
  const float factor = engine::Random::Range(0.5f, 1.5f);
  EXPECT_EQ(first, value * ScientificFloat(factor));
}

TEST(ScientificFloatTest, BeautifyWritesShortText) {
  struct Row {
    ScientificFloat value;
    int decimals;
    const char* text;
  };
  ScientificFloat unnormalized;
  unnormalized.SetPrefix(1234.5f);
  // Each step of three powers has its own suffix: k, m, b, t, then letter pairs from power 15.
  // Power 90 is 25 steps on, giving az, and power 2040 is 675 steps on, giving zz, after which
  // three letters begin. Powers in between scale the number, so 5E+17 reads 500aa. Below a
  // thousand, whole numbers are shown with halves rounded away from zero: 0.5 gives 1 and 1234.5
  // gives 1,235. Trailing zeros are dropped.
  const Row rows[] = {
      {{1.5f, 3}, 2, "1.5k"},
      {{2.25f, 15}, 2, "2.25aa"},
      {{9.99f, 2}, 2, "999"},
      {{1, 0}, 2, "1"},
      {{}, 2, "0"},
      {{1.2345f, 4}, 2, "12.35k"},
      {{1.2345f, 4}, 0, "12k"},
      {{1.999f, 3}, 2, "2k"},
      {{-1.5f, 3}, 2, "-1.5k"},
      {{5, -1}, 2, "1"},
      {{4, -1}, 2, "0"},
      {unnormalized, 2, "1,235"},
      {{1, 6}, 2, "1m"},
      {{1, 9}, 2, "1b"},
      {{1, 12}, 2, "1t"},
      {{5, 17}, 2, "500aa"},
      {{1, 18}, 2, "1ab"},
      {{1, 90}, 2, "1az"},
      {{1, 93}, 2, "1ba"},
      {{1, 2040}, 2, "1zz"},
      {{1, 2043}, 2, "1aaa"},
      {{1.23456f, 5}, 3, "123.456k"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Extensions::Beautify(row.value, row.decimals), row.text) << row.value.ToString();
}

}  // namespace
}  // namespace game
