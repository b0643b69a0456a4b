// Particle counts frame by frame on the manual clock: emission rate, lifetime, bursts, looping,
// and play, stop, clear and pause.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemStopBehavior;

class ParticleSystemTest : public sc::test::EngineTest {
 protected:
  // A stream of 10 particles a second living 1 s, already playing; the manual clock's first
  // frame (0 s) has run, so every later frame advances 1/60 s.
  ParticleSystem& Stream() {
    auto& system = GameObject::Create("Stream").AddComponent<ParticleSystem>();
    system.SetRateOverTime(10);
    system.SetStartLifetime(1);
    system.SetDuration(5);
    // Uses up the 0 s frame, so that tests can count from zero: Frames(30) after this is exactly
    // 0.5 s.
    Frames(1);
    return system;
  }
  // 30 particles at 0 s and 20 at 0.5 s in a single 1 s cycle, each living 2 s, so the last die at
  // 2.5 s. No frame has run on return: the caller's first Frames(1) is the 0 s one.
  ParticleSystem& Bursts() {
    auto& system = GameObject::Create("Confetti").AddComponent<ParticleSystem>();
    system.SetRateOverTime(0);
    system.SetLoop(false);
    system.SetDuration(1);
    system.SetStartLifetime(2);
    system.SetBursts({{0, 30}, {0.5f, 20}});
    return system;
  }
};

TEST_F(ParticleSystemTest, StreamReachesRateTimesLifetime) {
  ParticleSystem& system = Stream();
  EXPECT_TRUE(system.isPlaying());
  EXPECT_TRUE(system.isEmitting());
  struct Step {
    int frames;
    int count;
  };
  // 0.1 s per particle; each lives exactly 1 s, so the count settles at 10.
  const Step steps[] = {{5, 0}, {1, 1}, {24, 5}, {30, 10}, {6, 10}, {60, 10}, {240, 10}};
  int elapsed = 0;
  for (const Step& step : steps) {
    Frames(step.frames);
    elapsed += step.frames;
    SCOPED_TRACE(elapsed);
    EXPECT_EQ(system.particleCount(), step.count);
  }
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndANonLoopingSystemEnds) {
  ParticleSystem& system = Bursts();
  Frames(1);
  EXPECT_EQ(system.particleCount(), 30);  // the burst at 0 fires on the first step
  // These stop at 29/60 s, one frame short of the second burst, and the next frame lands on 0.5 s.
  Frames(29);
  EXPECT_EQ(system.particleCount(), 30);
  Frames(1);
  EXPECT_EQ(system.particleCount(), 50);
  // Now at 1 s, the end of the only cycle.
  Frames(30);
  EXPECT_FALSE(system.isEmitting());
  EXPECT_TRUE(system.isPlaying());  // emission over, particles still alive
  Frames(60);
  EXPECT_EQ(system.particleCount(), 20);  // the first burst lived its 2 s
  Frames(30);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_FALSE(system.isPlaying());
  EXPECT_TRUE(system.isStopped());
}

TEST_F(ParticleSystemTest, LoopingRearmsBursts) {
  auto& system = GameObject::Create("Loop").AddComponent<ParticleSystem>();
  system.SetRateOverTime(0);
  system.SetDuration(0.5f);
  // Longer than the whole test, so no particle dies and the count is the total emitted.
  system.SetStartLifetime(10);
  system.SetBursts({{0.25f, 3}});
  Frames(1);
  // The burst sits at 0.25 s of a 0.5 s cycle, so it fires at 0.25, 0.75 and 1.25 s: after 15
  // frames, then every 30.
  Frames(15);
  EXPECT_EQ(system.particleCount(), 3);
  Frames(30);
  EXPECT_EQ(system.particleCount(), 6);
  Frames(30);
  EXPECT_EQ(system.particleCount(), 9);
  EXPECT_TRUE(system.isEmitting());
}

TEST_F(ParticleSystemTest, StopEmittingLetsParticlesPlayOut) {
  ParticleSystem& system = Stream();
  Frames(30);
  ASSERT_EQ(system.particleCount(), 5);
  system.Stop(true, ParticleSystemStopBehavior::StopEmitting);
  EXPECT_FALSE(system.isPlaying());
  EXPECT_FALSE(system.isEmitting());
  // Stopped means that no particle is left either, so with five alive the system is neither
  // playing nor stopped.
  EXPECT_FALSE(system.isStopped());
  Frames(30);
  EXPECT_EQ(system.particleCount(), 5);  // youngest is 0.5 s old, oldest 0.9 s
  Frames(30);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_TRUE(system.isStopped());
}

TEST_F(ParticleSystemTest, StopAndClearEmptiesAtOnce) {
  ParticleSystem& system = Stream();
  Frames(30);
  system.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_TRUE(system.isStopped());
  // A full second in which a stream still emitting would have filled up again.
  Frames(60);
  EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ClearKeepsPlaying) {
  ParticleSystem& system = Stream();
  Frames(30);
  system.Clear();
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_TRUE(system.isPlaying());
  // Six frames are 0.1 s, enough for one new particle: Clear removes particles but does not end
  // emission.
  Frames(6);
  EXPECT_EQ(system.particleCount(), 1);
}

TEST_F(ParticleSystemTest, PauseFreezesAndPlayResumes) {
  ParticleSystem& system = Stream();
  Frames(30);
  system.Pause();
  EXPECT_TRUE(system.isPaused());
  EXPECT_FALSE(system.isPlaying());
  // Two seconds, twice the lifetime, so the count holds only if neither ageing nor emission goes
  // on while paused.
  Frames(120);
  EXPECT_EQ(system.particleCount(), 5);
  system.Play();
  EXPECT_TRUE(system.isPlaying());
  Frames(6);
  EXPECT_EQ(system.particleCount(), 6);  // resumed at 0.5 s, not restarted
}

TEST_F(ParticleSystemTest, StopClearPlayRestartsTheCycle) {
  ParticleSystem& system = Bursts();
  // The first frame is the 0 s one, so this ends at 39/60 = 0.65 s with both bursts fired and
  // nothing dead yet.
  Frames(40);
  ASSERT_EQ(system.particleCount(), 50);
  system.Stop();
  system.Clear();
  system.Play();
  EXPECT_FLOAT_EQ(system.time(), 0.0f);
  // The clock is past its 0 s frame, so this one moves 1/60 s, and the rearmed burst at 0 must
  // fire within it.
  Frames(1);
  EXPECT_EQ(system.particleCount(), 30);
  system.Play();  // already playing: nothing
  // Ends 31/60 s into the new cycle, just past the second burst. Had the second Play restarted the
  // cycle, the burst at 0 would have fired once more and pushed the count over 50.
  Frames(30);
  EXPECT_EQ(system.particleCount(), 50);
}

TEST_F(ParticleSystemTest, CallsReachChildrenUnlessTold) {
  ParticleSystem& parent = Stream();
  auto& child = GameObject::Create("Sparks", parent.transform()).AddComponent<ParticleSystem>();
  Frames(30);
  // The first argument decides whether the call is passed on to child systems; with false, the
  // child keeps playing.
  parent.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(child.isPlaying());
  parent.Play();
  parent.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(child.isStopped());
  EXPECT_EQ(child.particleCount(), 0);
  parent.Play(true);
  EXPECT_TRUE(child.isPlaying());
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndDisable) {
  GameObject& object = GameObject::Create("Idle");
  // Deactivated before the component is added, because on an active object the system would start
  // playing before SetPlayOnAwake(false) could apply.
  object.SetActive(false);
  auto& system = object.AddComponent<ParticleSystem>();
  system.SetPlayOnAwake(false);
  object.SetActive(true);
  EXPECT_FALSE(system.isPlaying());
  Frames(30);
  EXPECT_EQ(system.particleCount(), 0);

  system.Play();
  Frames(31);
  // Rate and lifetime are left at their defaults here, so only the presence of particles is
  // checked.
  EXPECT_GT(system.particleCount(), 0);
  // No frame runs before the checks, so disabling must clear the particles at once.
  object.SetActive(false);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_TRUE(system.isStopped());

  system.SetPlayOnAwake(true);
  object.SetActive(true);
  EXPECT_TRUE(system.isPlaying());
}

TEST_F(ParticleSystemTest, ScaledTimeUnlessUnscaled) {
  ParticleSystem& scaled = Stream();
  auto& unscaled = GameObject::Create("Unscaled").AddComponent<ParticleSystem>();
  unscaled.SetRateOverTime(10);
  unscaled.SetStartLifetime(1);
  unscaled.SetUseUnscaledTime(true);
  // With the scale at 0 the scaled stream stays at 0 s, while the other sees 30 real frames, 0.5
  // s, and emits five.
  engine::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(scaled.particleCount(), 0);
  EXPECT_EQ(unscaled.particleCount(), 5);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  auto& system = Bursts();
  system.SetMaxParticles(40);
  // By 0.65 s the bursts ask for 30 + 20 = 50, so the second gets only 10 through. Emit is held to
  // the same limit.
  Frames(40);
  EXPECT_EQ(system.particleCount(), 40);
  system.Emit(5);
  EXPECT_EQ(system.particleCount(), 40);
}

}  // namespace
