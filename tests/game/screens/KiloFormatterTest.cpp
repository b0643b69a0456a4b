/*
 * Runs both overloads of KiloFormat, int and long long, over tables of values and expected texts.
 * Below 10000 the number is written whole, with a dot between thousands; from there on it is
 * shortened to K, M, B or T with at most one decimal, cut off rather than rounded. The last test
 * compares the two overloads directly.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/screens/KiloFormatter.h"

namespace game {
namespace {

struct IntCase {
  int value;
  const char* text;
};

class KiloFormatIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(KiloFormatIntTest, ReadsAsTheShortText) {
  EXPECT_EQ(KiloFormatter::KiloFormat(GetParam().value), GetParam().text);
}

// The rows sit on both sides of the unit limits: 999999 stays 999.9K while 1000000 becomes 1M. A
// zero decimal is dropped, as in 10K. The smallest int has no positive counterpart in int, so its
// row covers the case where simply flipping the sign would overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, KiloFormatIntTest,
    ::testing::Values(IntCase{0, "0"}, IntCase{7, "7"}, IntCase{999, "999"}, IntCase{1234, "1.234"},
                      IntCase{9999, "9.999"}, IntCase{-1234, "-1.234"}, IntCase{-9999, "-9.999"},
                      IntCase{10000, "10K"}, IntCase{10099, "10K"},  // truncated, never rounded up
                      IntCase{10100, "10.1K"}, IntCase{12345, "12.3K"}, IntCase{999999, "999.9K"},
                      IntCase{1000000, "1M"}, IntCase{1500000, "1.5M"},
                      IntCase{999999999, "999.9M"}, IntCase{1000000000, "1B"},
                      IntCase{1999999999, "1.9B"}, IntCase{-10000, "-10K"},
                      IntCase{-12345, "-12.3K"}, IntCase{-1500000, "-1.5M"},
                      IntCase{std::numeric_limits<int>::max(), "2.1B"},
                      IntCase{std::numeric_limits<int>::min(), "-2.1B"}));

struct LongCase {
  long long value;
  const char* text;
};

class KiloFormatLongTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(KiloFormatLongTest, ReadsAsTheShortText) {
  EXPECT_EQ(KiloFormatter::KiloFormat(GetParam().value), GetParam().text);
}

// Cut after one decimal, 1250000000000 reads 1.2T. The largest value is about 9223372.03 T, so its
// zero decimal goes.
INSTANTIATE_TEST_SUITE_P(
    Table, KiloFormatLongTest,
    ::testing::Values(LongCase{0, "0"}, LongCase{9999, "9.999"}, LongCase{10099, "10K"},
                      LongCase{1999999999, "1.9B"}, LongCase{999999999999, "999.9B"},
                      LongCase{1000000000000, "1T"}, LongCase{1250000000000, "1.2T"},
                      LongCase{1000000000000000, "1000T"},  // no unit past T
                      LongCase{-1250000000000, "-1.2T"},
                      LongCase{std::numeric_limits<long long>::max(), "9223372T"},
                      LongCase{std::numeric_limits<long long>::min(), "-9223372T"}));

TEST(KiloFormatterTest, TheIntOverloadStopsAtBillionsWhereTheLongOneGoesOn) {
  // Same value below 10^12: both overloads agree; the int range never reaches T.
  EXPECT_EQ(KiloFormatter::KiloFormat(2000000000), KiloFormatter::KiloFormat(2000000000LL));
  // The LL suffix makes the product 64-bit; 2 * 10^12 does not fit in an int.
  EXPECT_EQ(KiloFormatter::KiloFormat(2000000000LL * 1000), "2T");
}

}  // namespace
}  // namespace game
