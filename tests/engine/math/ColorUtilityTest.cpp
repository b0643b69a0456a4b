/*
 * Runs every HexCase as a test of its own; accepted text must give the expected colour, and
 * refused text must leave the output as it was.
 */
#include "engine/math/ColorUtility.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::ColorUtility;

struct HexCase {
  const char* text;
  bool parses;
  // Ignored when parses is false.
  Color expected;
};

class ColorUtilityTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(ColorUtilityTest, ReadsTheHtmlHexForms) {
  const HexCase& c = GetParam();
  // Matches no expected colour, so a partial write by a refused text would show.
  const Color untouched{0.25f, 0.5f, 0.75f, 0.125f};
  Color color = untouched;
  EXPECT_EQ(ColorUtility::TryParseHex(c.text, color), c.parses) << c.text;
  const Color expected = c.parses ? c.expected : untouched;
  EXPECT_FLOAT_EQ(color.r, expected.r) << c.text;
  EXPECT_FLOAT_EQ(color.g, expected.g) << c.text;
  EXPECT_FLOAT_EQ(color.b, expected.b) << c.text;
  EXPECT_FLOAT_EQ(color.a, expected.a) << c.text;
}

// Short forms double each digit: #F80 means FF, 88, 00, and hex 88 is 136. Without alpha digits,
// alpha is 1.
INSTANTIATE_TEST_SUITE_P(
    Forms, ColorUtilityTest,
    ::testing::Values(HexCase{"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
                      HexCase{"#ff800040", true, {1, 128 / 255.0f, 0, 64 / 255.0f}},
                      HexCase{"#F80", true, {1, 136 / 255.0f, 0, 1}},
                      HexCase{"#F808", true, {1, 136 / 255.0f, 0, 136 / 255.0f}},
                      HexCase{"FF8000", false, {}}, HexCase{"#FF800", false, {}},
                      HexCase{"#GG8000", false, {}}, HexCase{"#", false, {}},
                      HexCase{"", false, {}}, HexCase{"#FF80004000", false, {}}));

}  // namespace
