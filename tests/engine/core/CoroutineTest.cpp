/*
 * Checks when a coroutine advances, what ends it and when a start is refused. The tests start the
 * routine Steps on a Recorder component and read its progress from _log, while engine().routines()
 * tells whether a returned handle is still running. The fixture puts one component on a parent
 * object and one on its child, so that switching off or destroying the parent can be seen to reach
 * a routine on the child.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/routines/RoutineRunner.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;

// Each entry marks a part that has been reached: before the first yield, one frame later, and 1 s
// after that. The log is taken by reference, so it must outlive the routine.
engine::Routine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_yield nullptr;
  log.push_back("frame");
  co_yield engine::WaitForSeconds(1);
  log.push_back("second");
}

class Coroutines : public EngineTest {
 protected:
  Coroutines() {
    _host = &GameObject::Create("Host").AddComponent<Recorder>();
    _child = &GameObject::Create("Child", _host->transform()).AddComponent<Recorder>();
  }
  Recorder* _host;
  Recorder* _child;
  std::vector<std::string> _log;
};

TEST_F(Coroutines, RunsToFirstYieldAtOnceThenFollowsTheFrames) {
  engine::Coroutine started = _host->StartCoroutine(Steps(_log));
  EXPECT_TRUE(started);
  EXPECT_EQ(_log, (Lines{"start"}));
  Frames(1);
  EXPECT_EQ(_log, (Lines{"start", "frame"}));
  // The wait begins on frame 1, which is at time 0, so it needs 60 further frames of 1/60 s.
  Frames(60);  // frame 61 is at 1 s
  EXPECT_EQ(_log, (Lines{"start", "frame", "second"}));
  EXPECT_FALSE(engine().routines().IsRunning(started));
}

TEST_F(Coroutines, DisablingTheComponentDoesNotStopIt) {
  _host->StartCoroutine(Steps(_log));
  _host->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(_log, (Lines{"start", "frame"}));
}

TEST_F(Coroutines, DeactivatingAnAncestorStopsIt) {
  engine::Coroutine started = _child->StartCoroutine(Steps(_log));
  _host->gameObject().SetActive(false);
  EXPECT_FALSE(engine().routines().IsRunning(started));
  // Activating the parent again does not revive the routine: two more frames add nothing to the
  // log.
  _host->gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(_log, (Lines{"start"}));
}

TEST_F(Coroutines, DestroyStopsIt) {
  engine::Coroutine onChild = _child->StartCoroutine(Steps(_log));
  Object::Destroy(&_host->gameObject());
  EXPECT_TRUE(engine().routines().IsRunning(onChild));  // destroy is deferred
  Frames(1);
  EXPECT_FALSE(engine().routines().IsRunning(onChild));
  EXPECT_EQ(engine().routines().count(), 0u);

  auto& other = GameObject::Create("Other").AddComponent<Recorder>();
  engine::Coroutine onComponent = other.StartCoroutine(Steps(_log));
  // Only the component is destroyed here, not its object, and that alone ends the routine at once.
  Object::DestroyImmediate(&other);
  EXPECT_FALSE(engine().routines().IsRunning(onComponent));
}

TEST_F(Coroutines, StopCoroutineAndStopAll) {
  engine::Coroutine first = _host->StartCoroutine(Steps(_log));
  // A second run of the same function is a routine of its own, so stopping the first by its handle
  // leaves this one running.
  engine::Coroutine second = _host->StartCoroutine(Steps(_log));
  _host->StopCoroutine(first);
  EXPECT_FALSE(engine().routines().IsRunning(first));
  EXPECT_TRUE(engine().routines().IsRunning(second));
  _host->StopAllCoroutines();
  EXPECT_FALSE(engine().routines().IsRunning(second));
}

TEST_F(Coroutines, InactiveObjectRefusesWithUnitysMessage) {
  engine::LogCapture log;
  // Only the parent is switched off, yet the child's start is refused and the message names the
  // child. The empty _log shows that not even the part before the first yield ran.
  _host->gameObject().SetActive(false);
  EXPECT_FALSE(_child->StartCoroutine(Steps(_log)));
  EXPECT_TRUE(_log.empty());
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            (Lines{"Coroutine couldn't be started because the the game object 'Child' is "
                   "inactive!"}));
}

TEST_F(Coroutines, StartedDuringOnDestroyIsRefused) {
  engine::LogCapture log;
  _host->On("OnDestroy", [&] { _host->StartCoroutine(Steps(_log)); });
  Object::DestroyImmediate(&_host->gameObject());
  EXPECT_TRUE(_log.empty());
  EXPECT_EQ(engine().routines().count(), 0u);
  EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
}

}  // namespace
}  // namespace sc::test
