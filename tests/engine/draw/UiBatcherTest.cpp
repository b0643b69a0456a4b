#include "engine/draw/UiBatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sc::test {
namespace {

using engine::UiBatch;
using engine::UiBatcher;
using engine::UiBlend;
using engine::UiQuad;
using engine::Vector4;

// A quad described by its page, clip (a letter: '-' none, 'a' or 'b' a rect) and blend.
struct Spec {
  int page;
  char clip;
  UiBlend blend = UiBlend::Alpha;
};

UiQuad Make(const Spec& spec, int serial) {
  UiQuad quad;
  quad.page = spec.page;
  quad.blend = spec.blend;
  if (spec.clip == 'a')
    quad.clip = Vector4(0, 0, 100, 100);
  else if (spec.clip == 'b')
    quad.clip = Vector4(10, 10, 50, 50);
  else if (serial % 2)
    quad.clip = Vector4(7, 3, -1, -1);  // "no clip" however the rest reads
  for (int i = 0; i < 4; ++i)
    quad.position[i] = {float(serial), float(i)};
  return quad;
}

struct Case {
  std::string name;
  std::vector<Spec> quads;
  std::vector<std::pair<int, int>> batches;  // first quad, count
};

const Case kCases[] = {
    {"empty", {}, {}},
    {"one", {{0, '-'}}, {{0, 1}}},
    {"same page merges", {{0, '-'}, {0, '-'}, {0, '-'}}, {{0, 3}}},
    {"page change splits", {{0, '-'}, {1, '-'}, {1, '-'}, {0, '-'}}, {{0, 1}, {1, 2}, {3, 1}}},
    {"clip change splits",
     {{0, '-'}, {0, 'a'}, {0, 'a'}, {0, 'b'}, {0, '-'}},
     {{0, 1}, {1, 2}, {3, 1}, {4, 1}}},
    {"blend change splits",
     {{0, '-'}, {0, '-', UiBlend::PremultipliedAlpha}, {0, '-', UiBlend::PremultipliedAlpha}},
     {{0, 1}, {1, 2}}},
    {"painter's order is kept over merging",
     {{0, '-'}, {1, '-'}, {0, '-'}, {1, '-'}},
     {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
};

TEST(UiBatcherTest, BatchesSplitWherePageClipOrBlendChanges) {
  for (const Case& c : kCases) {
    std::vector<UiQuad> quads;
    for (size_t i = 0; i < c.quads.size(); ++i)
      quads.push_back(Make(c.quads[i], int(i)));
    UiBatcher batcher;
    batcher.Build(quads);
    std::vector<std::pair<int, int>> got;
    for (const UiBatch& batch : batcher.batches()) {
      got.emplace_back(batch.firstQuad, batch.quadCount);
      const UiQuad& first = quads[size_t(batch.firstQuad)];
      EXPECT_EQ(batch.page, first.page) << c.name;
      EXPECT_EQ(batch.blend, first.blend) << c.name;
      EXPECT_EQ(batch.clipped(), first.clip.z >= 0) << c.name;
      if (batch.clipped()) {
        EXPECT_EQ(batch.clip, first.clip) << c.name;
      }
    }
    EXPECT_EQ(got, c.batches) << c.name;
  }
}

TEST(UiBatcherTest, VerticesAndIndicesFollowTheQuads) {
  std::vector<UiQuad> quads{Make({0, '-'}, 0), Make({1, 'a'}, 1)};
  quads[1].color = {1, 0.5f, 0, 0.25f};
  quads[1].uv[2] = {0.5f, 0.75f};
  UiBatcher batcher;
  batcher.Build(quads);
  ASSERT_EQ(batcher.vertices().size(), 8u);
  ASSERT_EQ(batcher.indices().size(), 12u);
  EXPECT_EQ(batcher.vertices()[6].position, quads[1].position[2]);
  EXPECT_EQ(batcher.vertices()[6].uv, quads[1].uv[2]);
  const uint8_t* color = batcher.vertices()[5].color;
  EXPECT_EQ(color[0], 255);
  EXPECT_EQ(color[1], 128);
  EXPECT_EQ(color[2], 0);
  EXPECT_EQ(color[3], 64);
  const std::vector<uint32_t> second(batcher.indices().begin() + 6, batcher.indices().end());
  EXPECT_EQ(second, (std::vector<uint32_t>{4, 5, 6, 4, 6, 7}));
  ASSERT_EQ(batcher.batches().size(), 2u);
  EXPECT_EQ(batcher.batches()[1].firstIndex(), 6);
  EXPECT_EQ(batcher.batches()[1].indexCount(), 6);
}

}  // namespace
}  // namespace sc::test
