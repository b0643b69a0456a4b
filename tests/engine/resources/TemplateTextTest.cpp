#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/json/JsonWriter.h"
#include "engine/resources/TemplateText.h"
#include "engine/resources/TemplateWriter.h"

namespace sc::test {
namespace {

using engine::Json;
using engine::TemplateText;

struct Layout {
  const char* json;
  const char* text;
};

class TemplateTextLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(TemplateTextLayout, WritesAsADesignerWould) {
  EXPECT_EQ(TemplateText::Format(Json::parse(GetParam().json)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TemplateTextLayout,
    ::testing::Values(
        Layout{R"({"position": [0, 1.5, 0]})", "{\n  \"position\": [0, 1.5, 0]\n}"},
        Layout{R"([1, 2, 3, 4])", "[1, 2, 3, 4]"},
        // Five numbers are a list, not a vector: one per line.
        Layout{R"([1, 2, 3, 4, 5])", "[\n  1,\n  2,\n  3,\n  4,\n  5\n]"},
        Layout{R"(["a", 1])", "[\n  \"a\",\n  1\n]"},
        Layout{R"({"a": {}, "b": [], "c": {"d": [0.0, -0.0, 2.0]}})",
               "{\n  \"a\": {},\n  \"b\": [],\n  \"c\": {\n    \"d\": [0, -0.0, 2]\n  }\n}"},
        Layout{R"({"q": "say \"hi\"", "n": null, "t": true})",
               "{\n  \"q\": \"say \\\"hi\\\"\",\n  \"n\": null,\n  \"t\": true\n}"},
        Layout{R"(1e300)", "1e+300"}));

// Floats from memory come out as their shortest decimals, never as the double they widen to.
TEST(TemplateTextFloats, FloatsKeepTheirShortestDecimals) {
  for (float value : {0.036f, 0.1f, 0.10800000000000001f, 1.2f, -0.09f, 3.4028235e38f}) {
    const std::string text = TemplateText::Format(engine::JsonFloat(value));
    EXPECT_LE(text.size(), 14u) << text;
    EXPECT_EQ(static_cast<float>(Json::parse(text).get<double>()), value) << text;
  }
  EXPECT_EQ(TemplateText::Format(engine::JsonFloat(0.036f)), "0.036");
}

class WrittenText : public ResourcesTest {};

TEST_F(WrittenText, TemplateWriterTextIsCompactAndLoadsBack) {
  Write("Props/Source", R"({"name": "Source",
    "transform": {"position": [0, 0.036, 0]},
    "components": [{"type": "Gauge", "fields": {"_speed": 0.036, "_offset": [0.1, 0.2, 0.3]}}]})");
  const engine::GameObject* first = engine::Resources::Load("Props/Source");
  ASSERT_NE(first, nullptr) << engine::Resources::lastError();
  const std::string text = engine::TemplateWriter::ToText(*first);
  EXPECT_NE(text.find("\"position\": [0, 0.036, 0]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"_offset\": [0.1, 0.2, 0.3]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"_speed\": 0.036,"), std::string::npos) << text;
  Write("Props/Again", text);
  const engine::GameObject* second = engine::Resources::Load("Props/Again");
  ASSERT_NE(second, nullptr) << engine::Resources::lastError();
  EXPECT_EQ(engine::TemplateWriter::ToJson(*second), engine::TemplateWriter::ToJson(*first));
}

}  // namespace
}  // namespace sc::test
