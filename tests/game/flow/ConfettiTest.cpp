/*
 * Tests the confetti launcher: a launch plays batches of particle systems after their delays and
 * raises LaunchEnd once a further delay has passed. The fixture sets up two batches and counts the
 * ends, and the tests step frames of 1/60 s to look just before and just after each moment.
 * Launch() is static and reaches the launcher without a reference to it, which is why a disabled
 * launcher can be tested for silence.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/ConfettiBehaviour.h"
#include "game/flow/LevelBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

class Confetti : public sc::test::EngineTest {
 protected:
  Confetti() {
    _ends = ConfettiBehaviour::LaunchEnd.Add([this] { ++ends; });
    early = &MakeParticles("Early");
    late = &MakeParticles("Late");
    launcher = &engine::GameObject::Create("Confetti").AddComponent<ConfettiBehaviour>();
    launcher->SetBatches({ConfettiBatch{{early}, 0.005f}, ConfettiBatch{{late}, 0.02f}});
    launcher->SetDelayAfterSequence(0.5f);
    Frames(1);  // past the first frame, which takes no time
  }
  // Configured while inactive, so nothing plays before the settings are in place. With a zero rate
  // and one burst of 30 at time 0, the particle counts are exact.
  static engine::ParticleSystem& MakeParticles(const char* name) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.SetActive(false);
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.SetPlayOnAwake(false);
    particles.SetLoop(false);
    particles.SetRateOverTime(0);
    particles.SetBursts({{0, 30}});
    object.SetActive(true);
    return particles;
  }

  engine::ParticleSystem* early = nullptr;
  engine::ParticleSystem* late = nullptr;
  ConfettiBehaviour* launcher = nullptr;
  int ends = 0;

 private:
  engine::Subscription _ends;
};

TEST_F(Confetti, ABatchDelayOf5msFiresAtOnceOneOf20msWaitsForIt) {
  ConfettiBehaviour::Launch();
  EXPECT_TRUE(early->isPlaying());
  EXPECT_FALSE(late->isPlaying());
  Frames(1);  // 16.7 ms
  EXPECT_FALSE(late->isPlaying());
  Frames(1);  // 33.3 ms
  EXPECT_TRUE(late->isPlaying());
  EXPECT_EQ(ends, 0);
}

TEST_F(Confetti, LaunchEndFollowsTheDelayAfterTheLastBatch) {
  ConfettiBehaviour::Launch();
  Frames(2);
  ASSERT_TRUE(late->isPlaying());
  Frames(29);  // 0.48 s after the last batch
  EXPECT_EQ(ends, 0);
  // The delay is 0.5 s, or 30 frames. After 29 frames 0.483 s have passed, after 31 frames 0.517
  // s.
  Frames(2);
  EXPECT_EQ(ends, 1);
  Frames(120);
  EXPECT_EQ(ends, 1);
}

TEST_F(Confetti, FiringRestartsASystemThatIsAlreadyPlaying) {
  early->Play();
  Frames(1);
  // The burst of 30 from the last frame plus these 50 makes 80.
  early->Emit(50);
  ASSERT_EQ(early->particleCount(), 80);
  ConfettiBehaviour::Launch();
  EXPECT_EQ(early->particleCount(), 0);  // cleared, its burst comes on the next step
  EXPECT_TRUE(early->isPlaying());
  Frames(1);
  EXPECT_EQ(early->particleCount(), 30);
}

TEST_F(Confetti, ASecondLaunchRestartsTheSequence) {
  ConfettiBehaviour::Launch();
  Frames(20);
  ConfettiBehaviour::Launch();
  // That is 40 frames since the first launch, where an undisturbed sequence ends after about 32.
  // The second one has run for only 20.
  Frames(20);  // the first sequence would have ended by now
  EXPECT_EQ(ends, 0);
  Frames(15);
  EXPECT_EQ(ends, 1);
}

TEST_F(Confetti, ADisabledLauncherDoesNotReact) {
  launcher->SetEnabled(false);
  ConfettiBehaviour::Launch();
  Frames(60);
  EXPECT_FALSE(early->isPlaying());
  EXPECT_EQ(ends, 0);
  launcher->SetEnabled(true);
  ConfettiBehaviour::Launch();
  EXPECT_TRUE(early->isPlaying());
}

TEST_F(Confetti, OnlyAWonLevelLaunchesConfetti) {
  auto& level = engine::GameObject::Create("Level").AddComponent<LevelBehaviour>();
  int launches = 0;
  engine::Subscription watch = ConfettiBehaviour::LaunchBegin.Add([&] { ++launches; });
  level.LevelCompleted(false, 0);
  EXPECT_EQ(launches, 0);
  EXPECT_FALSE(early->isPlaying());
  level.LevelCompleted(true, 0);
  EXPECT_EQ(launches, 1);
  EXPECT_TRUE(early->isPlaying());
}

}  // namespace
}  // namespace game::test
