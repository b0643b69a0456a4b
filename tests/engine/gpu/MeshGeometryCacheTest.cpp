#include "engine/gpu/MeshGeometryCache.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::MeshDraw;
using engine::PrimitiveType;
using engine::gpu::LocalMesh;
using engine::gpu::MeshGeometryCache;

class MeshGeometryCacheTest : public EngineTest {
 protected:
  static MeshDraw Trunk(float fat) {
    MeshDraw draw;
    draw.primitive = PrimitiveType::Capsule;
    draw.mesh = "Athlete_Trunk";
    draw.blendShapes = {"Fat", "Fit"};
    draw.blendWeights = {fat, 0};
    return draw;
  }
  MeshGeometryCache cache;
};

TEST_F(MeshGeometryCacheTest, UndeformedPrimitivesAreShared) {
  MeshDraw cube;
  MeshDraw other = cube;
  other.id = 9;
  other.world = engine::Matrix4x4(2.0f);
  const LocalMesh* first = &cache.Get(cube);
  EXPECT_EQ(&cache.Get(other), first);
  // A mesh at zero weights is its primitive.
  MeshDraw capsule;
  capsule.primitive = PrimitiveType::Capsule;
  EXPECT_EQ(&cache.Get(Trunk(0)), &cache.Get(capsule));
  EXPECT_NE(&cache.Get(capsule), first);
  EXPECT_EQ(cache.deformedCount(), 0u);
}

TEST_F(MeshGeometryCacheTest, DeformedMeshesAreKeptByWeight) {
  const LocalMesh* fat = &cache.Get(Trunk(100));
  const LocalMesh* half = &cache.Get(Trunk(50));
  EXPECT_NE(fat, half);
  EXPECT_NE(fat->positions, half->positions);
  EXPECT_EQ(&cache.Get(Trunk(100)), fat);
  EXPECT_EQ(&cache.Get(Trunk(50.01f)), half) << "weights are kept to a tenth of a percent";
  EXPECT_NE(&cache.Get(Trunk(50.2f)), half);
  EXPECT_EQ(cache.deformedCount(), 3u);
}

TEST_F(MeshGeometryCacheTest, TheLeastRecentlyUsedGoesPastTheBound) {
  const size_t bound = MeshGeometryCache::kDeformedBound;
  for (size_t i = 0; i < bound; ++i)
    cache.Get(Trunk(1 + float(i) * 0.1f));
  ASSERT_EQ(cache.deformedCount(), bound);
  const LocalMesh* oldest = &cache.Get(Trunk(1));  // used again: now the most recent
  const std::vector<engine::Vector3> positions = oldest->positions;
  cache.Get(Trunk(99));  // one more: the second oldest goes, not the one just used
  EXPECT_EQ(cache.deformedCount(), bound);
  EXPECT_EQ(&cache.Get(Trunk(1)), oldest) << "the entry used last was dropped and rebuilt";
  EXPECT_EQ(oldest->positions, positions);
  for (int i = 0; i < 1000; ++i)
    cache.Get(Trunk(float(i) * 0.1f));
  EXPECT_EQ(cache.deformedCount(), bound);
}

}  // namespace
}  // namespace sc::test
