/*
 * Checks that a form keeps its pairs as an ordered list in which names may repeat, and that
 * encoding escapes names and values before joining them with = and &.
 */
#include "engine/net/WWWForm.h"

#include <gtest/gtest.h>

namespace {

using engine::WWWForm;

TEST(WWWFormTest, KeepsFieldsInOrderAndFindsTheFirstOfAName) {
  WWWForm form;
  form.AddField("b", "1");
  form.AddField("a", "2");
  form.AddField("b", "3");
  // Asserted rather than expected, since the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(form.fields().size(), 3u);
  EXPECT_EQ(form.fields()[0], (std::pair<std::string, std::string>{"b", "1"}));
  EXPECT_EQ(form.fields()[1], (std::pair<std::string, std::string>{"a", "2"}));
  EXPECT_EQ(form.fields()[2], (std::pair<std::string, std::string>{"b", "3"}));
  ASSERT_NE(form.Find("b"), nullptr);
  EXPECT_EQ(*form.Find("b"), "1");
  EXPECT_EQ(form.Find("c"), nullptr);
}

TEST(WWWFormTest, EncodesEveryReservedByte) {
  struct Case {
    std::string name, value, encoded;
  };
  // Every row gets a fresh form, so no pair separator appears. A space becomes %20 and not +, and
  // the two bytes of the UTF-8 letter are escaped one by one.
  const Case cases[] = {
      {"plain", "abc-_.~09", "plain=abc-_.~09"},
      {"amp", "a&b", "amp=a%26b"},
      {"eq", "a=b", "eq=a%3Db"},
      {"plus", "1+1", "plus=1%2B1"},
      {"space", "a b", "space=a%20b"},
      {"percent", "100%", "percent=100%25"},
      {"utf8", "\xc3\xa9", "utf8=%C3%A9"},
      {"empty", "", "empty="},
      {"na me&", "v", "na%20me%26=v"},
  };
  for (const auto& c : cases) {
    WWWForm form;
    form.AddField(c.name, c.value);
    EXPECT_EQ(form.Encode(), c.encoded) << c.name;
  }
}

TEST(WWWFormTest, JoinsPairsWithAmpersands) {
  WWWForm form;
  EXPECT_EQ(form.Encode(), "");
  form.AddField("clientApiVersion", "1.2");
  form.AddField("gameId", "42");
  form.AddField("x", "");
  EXPECT_EQ(form.Encode(), "clientApiVersion=1.2&gameId=42&x=");
}

}  // namespace
