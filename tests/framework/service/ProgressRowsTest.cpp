// ProgressRows: a list of progress steps stored one row per step, with the older single-text
// form read too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/service/PlayerProgress.h"
#include "framework/service/ProgressRows.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

using framework::PlayerProgress;
using framework::ProgressRows;

PlayerProgress RowsStep(const std::string& name, int count, int duration, int status) {
  PlayerProgress step;
  step.stepName = name;
  step.stepCount = count;
  step.stepDuration = duration;
  step.status = status;
  return step;
}

std::vector<std::string> RowsNames(const std::vector<PlayerProgress>& steps) {
  std::vector<std::string> names;
  for (const PlayerProgress& step : steps)
    names.push_back(step.stepName + "/" + std::to_string(step.stepCount));
  return names;
}

class ProgressRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.file("prefs.sqlite"))); }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  ProgressRows rows{"list", "list"};

 private:
  TempDir _dir;
};

TEST_F(ProgressRowsTest, RowsKeepTheirOrderAndChangeOneAtATime) {
  rows.Put(0, RowsStep("L001", 1, 5, 1));
  rows.Put(1, RowsStep("L002", 1, 6, 0));
  rows.Put(0, RowsStep("L001", 2, 11, 1));  // a merge rewrites its own row
  EXPECT_EQ(rows.Count(), 2u);
  EXPECT_EQ(engine::PlayerPrefs::GetString(rows.RowKey(1)),
            R"({"stepName":"L002","stepCount":1,"stepDuration":6,"status":0})");
  EXPECT_EQ(RowsNames(rows.Read()), (std::vector<std::string>{"L001/2", "L002/1"}));
  // The list survives a reopened store.
  const std::string path = engine::PlayerPrefs::path();
  engine::PlayerPrefs::Close();
  ASSERT_TRUE(engine::PlayerPrefs::Open(path));
  EXPECT_EQ(RowsNames(rows.Read()), (std::vector<std::string>{"L001/2", "L002/1"}));
}

TEST_F(ProgressRowsTest, ReplaceAndClearLeaveNoStaleRows) {
  struct ReplaceCase {
    const char* name;
    std::vector<PlayerProgress> with;
    size_t count;
  };
  const ReplaceCase cases[] = {
      {"shorter list", {RowsStep("L009", 1, 1, 1)}, 1},
      {"empty list", {}, 0},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t row = 0; row < 3; ++row)
      rows.Put(row, RowsStep("L00" + std::to_string(row + 1), 1, 1, 1));
    engine::PlayerPrefs::SetString("list", R"({"m_keys":[],"m_values":[]})");
    rows.Replace(c.with);
    EXPECT_EQ(rows.Count(), c.count);
    EXPECT_EQ(RowsNames(rows.Read()), RowsNames(c.with));
    for (size_t row = c.count; row < 3; ++row)
      EXPECT_FALSE(engine::PlayerPrefs::HasKey(rows.RowKey(row))) << row;
    EXPECT_FALSE(rows.HasLegacy());
    EXPECT_EQ(engine::PlayerPrefs::HasKey(rows.CountKey()), c.count > 0);
  }
  rows.Put(0, RowsStep("L001", 1, 1, 1));
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(rows.RowKey(0)));
}

TEST_F(ProgressRowsTest, TheOlderSingleTextIsReadAfterTheRows) {
  struct LegacyCase {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
  };
  const LegacyCase cases[] = {
      {"dictionary text",
       R"({"m_keys":["L0031","L0040"],"m_values":[)"
       R"({"stepName":"L003","stepCount":2,"stepDuration":8,"status":1},)"
       R"({"stepName":"L004","stepCount":1,"stepDuration":3,"status":0}]})",
       {"L001/1", "L003/2", "L004/1"}},
      {"unreadable text", "{not json", {"L001/1"}},
  };
  for (const LegacyCase& c : cases) {
    SCOPED_TRACE(c.name);
    rows.Replace({RowsStep("L001", 1, 1, 1)});
    engine::PlayerPrefs::SetString("list", c.text);
    EXPECT_TRUE(rows.HasLegacy());
    EXPECT_EQ(RowsNames(rows.Read()), c.expected);
  }
}

}  // namespace
}  // namespace sc::test
