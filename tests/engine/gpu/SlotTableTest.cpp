#include "engine/gpu/SlotTable.h"

#include <gtest/gtest.h>

#include <string>

namespace sc::test {
namespace {

using engine::gpu::SlotTable;

TEST(SlotTable, IdsAreNeverReusedSoStaleHandlesFindNothing) {
  SlotTable<std::string> table;
  uint32_t a = table.Add("a");
  uint32_t b = table.Add("b");
  EXPECT_EQ(table.Remove(a).value(), "a");
  uint32_t c = table.Add("c");
  EXPECT_NE(c, a);
  EXPECT_EQ(table.Find(a), nullptr);
  EXPECT_FALSE(table.Remove(a));
  EXPECT_EQ(*table.Find(b), "b");
  EXPECT_EQ(*table.Find(c), "c");
  EXPECT_EQ(table.Find(0), nullptr);
  EXPECT_EQ(table.Find(99), nullptr);
  EXPECT_EQ(table.live(), 2u);
}

}  // namespace
}  // namespace sc::test
