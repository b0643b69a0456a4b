// Tween kinds of other modules through TweenAdapter: a plain type the tween core has never seen,
// tweened like a built-in kind.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenAdapter.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using engine::Vector2;
using engine::Vector4;
using sc::test::TweenTest;

// A value of a type the core does not know, and a count of the writes to it.
struct Dial {
  Vector2 point{0.0f};
  int writes = 0;
};

Vector4 ReadDial(const Dial& dial) {
  return Vector4(dial.point, 0, 0);
}
void WriteDial(Dial& dial, const Vector4& value) {
  dial.point = Vector2(value);
  ++dial.writes;
}

constexpr auto kDial = engine::AdapterOf<Dial, ReadDial, WriteDial>();
constexpr auto kSnappingDial = engine::AdapterOf<Dial, ReadDial, WriteDial>(true);

class TweenAdapterTest : public TweenTest {
 protected:
  GameObject& owner = GameObject::Create("owner");
  Dial dial;

  Tween DialTo(Vector2 end, float duration, const engine::TweenAdapterOf<Dial>& adapter = kDial) {
    return engine::TweenOf(adapter, dial, owner, Vector4(end, 0, 0), duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(TweenAdapterTest, ReadsTheStartWhenItStartsAndEasesToTheEnd) {
  DialTo(Vector2(10, -4), 1);
  dial.point = Vector2(2, 0);  // set after the tween is made, before it starts
  Seconds(0.5);
  EXPECT_NEAR(dial.point.x, 6, 1e-4f);
  EXPECT_NEAR(dial.point.y, -2, 1e-4f);
  Seconds(0.5);
  EXPECT_EQ(dial.point, Vector2(10, -4));
  const int writes = dial.writes;
  Frames(3);
  EXPECT_EQ(dial.writes, writes) << "a completed tween writes no more";
}

TEST_F(TweenAdapterTest, RelativeLoopsAndEaseApply) {
  dial.point = Vector2(1, 1);
  DialTo(Vector2(2, 0), 0.5f).SetRelative().SetLoops(2, engine::LoopType::Incremental);
  Seconds(1);
  EXPECT_EQ(dial.point, Vector2(5, 1));
  engine::TweenOf(kDial, dial, owner, Vector4(0, 1, 0, 0), 1).SetEase(Ease::InQuad);
  Seconds(0.5);
  EXPECT_NEAR(dial.point.x, 5 - 5 * 0.25f, 1e-4f);
}

TEST_F(TweenAdapterTest, SnappingRoundsOnlyForAnAdapterThatSnaps) {
  DialTo(Vector2(1, 0), 1).SetSnapping();
  Seconds(0.25);
  EXPECT_NEAR(dial.point.x, 0.25f, 1e-4f) << "this adapter ignores snapping";
  Seconds(0.75);

  dial.point = Vector2(0.0f);
  DialTo(Vector2(1, 0), 1, kSnappingDial).SetSnapping();
  Seconds(0.25);
  EXPECT_EQ(dial.point.x, 0);
  Seconds(0.5);
  EXPECT_EQ(dial.point.x, 1);
}

TEST_F(TweenAdapterTest, SpeedBasedLengthIsTheChangesLength) {
  Tween tween = DialTo(Vector2(3, 4), 10).SetSpeedBased();  // 5 units at 10 per second
  Frames(1);
  EXPECT_NEAR(tween.Duration(), 0.5f, 1e-5f);
}

TEST_F(TweenAdapterTest, RestartWritesTheStartValueAgain) {
  dial.point = Vector2(1, 0);
  Tween tween = DialTo(Vector2(3, 0), 1);
  Seconds(0.5);
  tween.Restart();
  EXPECT_EQ(dial.point, Vector2(1, 0));
}

TEST_F(TweenAdapterTest, DestroyingTheTargetStopsTheWrites) {
  Tween tween = DialTo(Vector2(5, 5), 1);
  Frames(2);
  engine::Object::Destroy(&owner);
  Frames(1);  // the owner lives to the end of this frame
  const int writes = dial.writes;
  EXPECT_GT(writes, 0);
  Frames(3);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(dial.writes, writes);
}

}  // namespace
