#include "engine/draw/DrawList.h"

#include <gtest/gtest.h>

namespace sc::test {
namespace {

// Clearing gives a fresh frame's values while the lists keep their storage for the next frame.
TEST(DrawListClear, GivesAFreshFrameAndKeepsTheListsStorage) {
  engine::DrawList list;
  list.camera.id = 7;
  list.sky.exposure = 2;
  list.ambient = engine::Color(1, 0, 0, 1);
  list.uiSize = {540, 960};
  list.lights.resize(2);
  list.meshes.resize(40);
  list.particles.resize(30);
  list.worldQuads.resize(20);
  list.ui.resize(100);
  const size_t meshCapacity = list.meshes.capacity();
  const size_t uiCapacity = list.ui.capacity();
  list.Clear();
  const engine::DrawList fresh;
  EXPECT_EQ(list.camera.id, fresh.camera.id);
  EXPECT_EQ(list.sky.exposure, fresh.sky.exposure);
  EXPECT_EQ(list.ambient, fresh.ambient);
  EXPECT_EQ(list.uiSize, fresh.uiSize);
  EXPECT_TRUE(list.lights.empty() && list.meshes.empty() && list.particles.empty() &&
              list.worldQuads.empty() && list.ui.empty());
  EXPECT_EQ(list.meshes.capacity(), meshCapacity);
  EXPECT_EQ(list.ui.capacity(), uiCapacity);
}

}  // namespace
}  // namespace sc::test
