#include "framework/service/KesGmHelper.h"

#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"

namespace {

using framework::KesGmHelper;

class KesGmHelperTest : public ::testing::Test {
 protected:
  // The flag is static and shared with other tests in the same program, so TearDown switches it
  // off again.
  void SetUp() override { framework::KesLog::IsDebugModeOn = true; }
  void TearDown() override { framework::KesLog::IsDebugModeOn = false; }
};

// One raw answer with its verdict, its exact error line and whether a parsed object is handed
// back.
struct EnvelopeCase {
  const char* body;
  bool success;
  const char* error;  // "" = no error line
  bool resultIsObject;
};

TEST_F(KesGmHelperTest, EnvelopeVerdictsAndMessages) {
  // The number in the message does not decide the verdict. The text "zero", 0.5 and null are all
  // reported as code 0 and still refused, while a missing code is reported as -1. Quoted and
  // padded zeros are accepted. An array is valid JSON but no envelope, so it gives the -1 message
  // and a null result.
  const EnvelopeCase cases[] = {
      {R"({"ServerReturnCode":0,"playerId":7})", true, "", true},
      {R"({"ServerReturnCode":"0"})", true, "", true},
      {R"({"ServerReturnCode":" 0 "})", true, "", true},
      {R"({"ServerReturnCode":3})", false,
       R"([KesGmHelper] : Server Error! ServerReturnCode: 3 result["ServerReturnCode"] = 3)", true},
      {R"({"ServerReturnCode":"3"})", false,
       R"([KesGmHelper] : Server Error! ServerReturnCode: 3 result["ServerReturnCode"] = 3)", true},
      {R"({"playerId":7})", false, "[KesGmHelper] : Server Error! ServerReturnCode: -1", true},
      {R"({"ServerReturnCode":"zero"})", false,
       R"([KesGmHelper] : Server Error! ServerReturnCode: 0 result["ServerReturnCode"] = zero)",
       true},
      {R"({"ServerReturnCode":0.5})", false,
       R"([KesGmHelper] : Server Error! ServerReturnCode: 0 result["ServerReturnCode"] = 0.5)",
       true},
      {R"({"ServerReturnCode":null})", false,
       R"([KesGmHelper] : Server Error! ServerReturnCode: 0 result["ServerReturnCode"] = null)",
       true},
      {"[0]", false, "[KesGmHelper] : Server Error! ServerReturnCode: -1", false},
      {"<html>oops</html>", false, "[KesGmHelper] : Response CAN NOT be parsed: <html>oops</html>",
       false},
      {"", false, "[KesGmHelper] : Response CAN NOT be parsed: ", false},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.body);
    engine::LogCapture capture;
    // Starts with old content, so that a result left untouched on failure would be noticed: text
    // that is no object must turn it into null.
    engine::Json result = engine::Json::object({{"stale", true}});
    EXPECT_EQ(KesGmHelper::GetServerResult(c.body, result), c.success);
    EXPECT_EQ(result.is_object(), c.resultIsObject);
    if (!c.resultIsObject) {
      EXPECT_TRUE(result.is_null());
    }
    const auto errors = capture.Texts(engine::LogType::Error);
    if (*c.error) {
      // Stops here if there is no line, as the next check reads the first element.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.error);
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

TEST_F(KesGmHelperTest, AnswersNestedTooDeepAreNotParsed) {
  // The envelope is 1 deep, so 255 arrays inside it are the most an answer may hold.
  for (const int arrays : {255, 256, 20000}) {
    SCOPED_TRACE(arrays);
    const std::string body = R"({"ServerReturnCode":0,"deep":)" + std::string(size_t(arrays), '[') +
                             std::string(size_t(arrays), ']') + "}";
    engine::LogCapture capture;
    engine::Json result;
    const bool within = arrays < 256;
    EXPECT_EQ(KesGmHelper::GetServerResult(body, result), within);
    EXPECT_EQ(result.is_object(), within);
    const auto errors = capture.Texts(engine::LogType::Error);
    if (within)
      EXPECT_TRUE(errors.empty());
    else
      EXPECT_EQ(errors,
                std::vector<std::string>{"[KesGmHelper] : Response CAN NOT be parsed: " + body});
  }
}

TEST_F(KesGmHelperTest, FailedEnvelopeKeepsTheParsedObject) {
  engine::LogCapture capture;
  engine::Json result;
  EXPECT_FALSE(KesGmHelper::GetServerResult(R"({"ServerReturnCode":2,"reason":"key"})", result));
  // A refused envelope still hands back its fields, so a caller can read details such as the
  // reason.
  EXPECT_EQ(result.value("reason", ""), "key");
}

TEST_F(KesGmHelperTest, ValueTextIsTheReadersTextForm) {
  EXPECT_EQ(KesGmHelper::ValueText(engine::Json("abc")), "abc");
  EXPECT_EQ(KesGmHelper::ValueText(engine::Json(3)), "3");
  // A whole floating value drops its fraction, so 3.0 and 3 give the same text. Strings come out
  // without quotes.
  EXPECT_EQ(KesGmHelper::ValueText(engine::Json(3.0)), "3");
  EXPECT_EQ(KesGmHelper::ValueText(engine::Json(1.5)), "1.5");
  EXPECT_EQ(KesGmHelper::ValueText(engine::Json(true)), "true");
  EXPECT_EQ(KesGmHelper::ValueText(engine::Json(nullptr)), "null");
  EXPECT_EQ(KesGmHelper::ValueText(engine::Json::parse(R"({"a":1})")), R"({"a":1})");
}

TEST_F(KesGmHelperTest, NumberTextIsShortestAndInvariant) {
  EXPECT_EQ(KesGmHelper::NumberText(1.0f), "1");
  EXPECT_EQ(KesGmHelper::NumberText(1.5f), "1.5");
  // The float must not be widened to double before printing, which would give 0.10000000149 and
  // more digits.
  EXPECT_EQ(KesGmHelper::NumberText(0.1f), "0.1");
  EXPECT_EQ(KesGmHelper::NumberText(-2.25), "-2.25");
  EXPECT_EQ(KesGmHelper::NumberText(1.2), "1.2");
}

TEST_F(KesGmHelperTest, TextReadersAcceptWhatTheServiceSends) {
  int32_t i = -9;
  // Surrounding spaces and a plus sign are accepted. Fractions, values beyond 32 bits and empty
  // text are refused.
  EXPECT_TRUE(KesGmHelper::TryParseInt(" +12 ", i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(KesGmHelper::TryParseInt("-7", i));
  EXPECT_EQ(i, -7);
  EXPECT_FALSE(KesGmHelper::TryParseInt("1.5", i));
  EXPECT_FALSE(KesGmHelper::TryParseInt("99999999999", i));
  EXPECT_FALSE(KesGmHelper::TryParseInt("", i));
  float f = 0;
  EXPECT_TRUE(KesGmHelper::TryParseFloat("1.25", f));
  EXPECT_FLOAT_EQ(f, 1.25f);
  // The decimal separator is a point; a comma is refused and not read as 1 or 125.
  EXPECT_FALSE(KesGmHelper::TryParseFloat("1,25", f));
  bool b = false;
  // Only the two words count, in any case and with spaces around them; "1" is no boolean here.
  EXPECT_TRUE(KesGmHelper::TryParseBool("TRUE", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(KesGmHelper::TryParseBool(" false ", b));
  EXPECT_FALSE(b);
  EXPECT_FALSE(KesGmHelper::TryParseBool("yes", b));
  EXPECT_FALSE(KesGmHelper::TryParseBool("1", b));
}

struct ConvertCase {
  const char* json;
  bool converts;
  int32_t value;  // when it converts
};

TEST_F(KesGmHelperTest, JsonValuesConvertToIntLikeTheRuntime) {
  // Numbers round and quoted text does not: 2.5 becomes 2, but "1.5" is refused because text must
  // be a whole number. The range is checked before narrowing, so 2147483648 fails instead of
  // wrapping to the minimum.
  const ConvertCase cases[] = {
      {"7", true, 7},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"18446744073709551615", false, 0},  // an unsigned that would wrap to -1
      {"2.5", true, 2},                    // halves to even
      {"3.5", true, 4},
      {"-1.5", true, -2},
      {"1e10", false, 0},
      {"true", true, 1},
      {"false", true, 0},
      {R"(" 12 ")", true, 12},
      {R"("1.5")", false, 0},
      {"null", false, 0},
      {"[1]", false, 0},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.json);
    // A marker that no case expects as its result: a failed conversion must leave the caller's
    // variable as it was.
    int32_t value = -99;
    EXPECT_EQ(KesGmHelper::TryConvertInt(engine::Json::parse(c.json), value), c.converts);
    EXPECT_EQ(value, c.converts ? c.value : -99);
  }
}

}  // namespace
