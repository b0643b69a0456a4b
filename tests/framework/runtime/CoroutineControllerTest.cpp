#include "framework/runtime/CoroutineController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "framework/runtime/ActionExtensions.h"
#include "framework/runtime/CoroutineWorker.h"
#include "framework/runtime/EnumeratorExtensions.h"
#include "tests/support/EngineFixture.h"

namespace framework {
namespace {

using engine::LogType;
using engine::Routine;
using Texts = std::vector<std::string>;

// Compared as a whole with the captured line, so wording, capitals and the line break all count.
const std::string kDuplicateError =
    "[CoroutineController] : Coroutine ALREADY exists! Key: {key}\nHint: You can override it or "
    "if you want multiple instances then give this coroutine a key!";

// Works on a copy, so the template keeps its placeholder for the next call. The 5 is the length of
// "{key}": for "timer" the text reads "Key: timer" before the line break. Without the placeholder,
// find would return npos and replace would throw.
std::string DuplicateError(const std::string& key) {
  std::string text = kDuplicateError;
  text.replace(text.find("{key}"), 5, key);
  return text;
}

// Routines named as the code names its own, so that they carry an owner and a name for
// generated keys.
struct Sampler {
  // Records a step per frame into `steps`, `count` times.
  static engine::NamedRoutine<"Sampler", "Count"> Count(std::vector<int>* steps, int count) {
    for (int i = 0; i < count; ++i) {
      steps->push_back(i);
      co_yield nullptr;
    }
  }
  // One step, then waits `seconds` of game time, then records "woke".
  static engine::NamedRoutine<"Sampler", "Sleep"> Sleep(Texts* trace, float seconds) {
    trace->push_back("slept");
    co_yield engine::WaitForSeconds(seconds);
    trace->push_back("woke");
  }
  static Routine Throws(Texts* trace) {
    trace->push_back("before");
    co_yield nullptr;
    throw std::runtime_error("broken routine");
  }
  static Routine Inner(Texts* trace) {
    trace->push_back("inner 1");
    co_yield nullptr;
    trace->push_back("inner 2");
  }
  static Routine Outer(Texts* trace) {
    trace->push_back("outer 1");
    co_yield Inner(trace);
    trace->push_back("outer 2");
  }
};

// A free function, so it carries no owner or name and its generated key is empty.
Routine Ownerless() {
  co_yield nullptr;
}

// A fresh engine per test, the switch on, every log line captured and the registry's events and
// callbacks recorded into one trace.
class CoroutineControllerTest : public sc::test::EngineTest {
 protected:
  // The log switch is turned on here because nothing is written while it is off, errors included.
  // Both handlers write to the same trace as the callbacks, which is what makes their relative
  // order visible.
  CoroutineControllerTest() {
    KesLog::IsDebugModeOn = true;
    _started = CoroutineController::CoroutineStarted.Add(
        [this](KesCoroutine& entry) { trace.push_back("started " + entry.Key); });
    _finished =
        CoroutineController::CoroutineFinished.Add([this](KesCoroutine& entry, bool stopped) {
          // The flag separates a stop or override ("stopped k") from a routine that ran out by
          // itself ("finished k").
          trace.push_back((stopped ? "stopped " : "finished ") + entry.Key);
        });
  }
  // Both settings are static and outlive the fixture. Without this, the threshold lowered by one
  // test would let extra log lines into later tests that expect none.
  ~CoroutineControllerTest() override {
    KesLog::IsDebugModeOn = false;
    CoroutineController::Log.DebugLevel = DebugLevels::Warning;
  }

  // Makes a callback that records its name and the stopped flag, for example "onFinished first
  // true". The name is captured by copy because the callback runs frames later, when the argument
  // is gone.
  KesCoroutine::FinishedCallback OnFinished(const std::string& name) {
    return [this, name](bool stopped) {
      trace.push_back("onFinished " + name + (stopped ? " true" : " false"));
    };
  }
  // Copies the name for the same reason: the action fires long after this call has returned.
  std::function<void()> Action(const std::string& name) {
    return [this, name] { trace.push_back("action " + name); };
  }
  // Looks in the registry's map directly, so a test can check it beside IsCoroutineRunning instead
  // of relying on that call alone.
  bool Registered(const std::string& key) {
    return CoroutineController::Coroutines().count(key) != 0;
  }

  engine::LogCapture capture;
  Texts trace;

 private:
  // Declared after the trace, so the handles are destroyed before the vector that their handlers
  // write to.
  engine::Subscription _started;
  engine::Subscription _finished;
};

TEST_F(CoroutineControllerTest, RegistersAtOnceAndStepsFromTheNextFrame) {
  Frames(3);
  std::vector<int> steps;
  // The key is given, and false means no override. A count of 2 should record in the next two
  // frames and end in the third.
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 2), "count", false);

  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("count"));
  EXPECT_TRUE(steps.empty());  // not stepped in the frame of its start
  EXPECT_EQ(trace, Texts{"started count"});

  Frames(1);
  EXPECT_EQ(steps, (std::vector<int>{0}));
  Frames(1);
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("count"));
  // The second record was followed by a yield, so it takes this third step to run the loop out and
  // free the key.
  Frames(1);
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("count"));
  EXPECT_FALSE(Registered("count"));
  // At the default threshold an ordinary start and finish write nothing, though the same start
  // does log once the threshold is lowered.
  EXPECT_TRUE(capture.lines().empty());
}

// Fixes the order at the end of a routine: its own callback runs while the key is still
// registered, then the entry goes, and only then is the event raised. Code in the callback can
// still look the key up; code in the event handler can't.
TEST_F(CoroutineControllerTest, CompletedRoutineCallsBackThenLeavesTheRegistryThenRaises) {
  std::vector<int> steps;
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 1), "k", false, [this](bool stopped) {
    trace.push_back(std::string("onFinished ") + (stopped ? "true" : "false") +
                    (Registered("k") ? " registered" : ""));
  });
  // Added after the fixture's handler, so its line lands behind "finished k" in the trace.
  auto check = CoroutineController::CoroutineFinished.Add([this](KesCoroutine&, bool) {
    trace.push_back(Registered("k") ? "event: registered" : "event: removed");
  });
  Frames(3);
  EXPECT_EQ(trace,
            (Texts{"started k", "onFinished false registered", "finished k", "event: removed"}));
}

// A stop has two halves. The entry and the event are dealt with inside the call, but the routine
// is still in its wait and its callback comes only when that wait runs out.
TEST_F(CoroutineControllerTest, StopRemovesAndRaisesAtOnceAndCallsBackAfterTheWait) {
  Texts steps;
  Frames(1);
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 10), "sleep", false,
                                      OnFinished("sleep"));
  Frames(1);  // first step: sleeps 10 s from this frame on
  ASSERT_EQ(steps, Texts{"slept"});
  Frames(60);

  CoroutineController::StopCoroutine("sleep");
  EXPECT_EQ(trace, (Texts{"started sleep", "stopped sleep"}));
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning("sleep"));
  EXPECT_FALSE(Registered("sleep"));

  // 10 s are 600 frames, of which 60 have passed since the first step. Running 539 more stops one
  // frame short, so the callback must still be missing here and appear with the next frame.
  Frames(600 - 60 - 1);  // the wait ends 600 frames after it began
  EXPECT_EQ(trace.size(), 2u);
  Frames(1);
  EXPECT_EQ(trace, (Texts{"started sleep", "stopped sleep", "onFinished sleep true"}));
  EXPECT_EQ(steps, Texts{"slept"});  // never stepped again
  EXPECT_TRUE(capture.lines().empty());
}

// Without a key, both starts derive the same one from the routine's owner and name; the arguments
// play no part. The second start is refused, and the first goes on undisturbed.
TEST_F(CoroutineControllerTest, SameRoutineTwiceWithoutKeyIsRefused) {
  std::vector<int> first, second;
  bool secondCalledBack = false;
  CoroutineController::StartCoroutine(Sampler::Count(&first, 3), false, OnFinished("first"));
  CoroutineController::StartCoroutine(Sampler::Count(&second, 3), false,
                                      [&](bool) { secondCalledBack = true; });

  const std::string key = "SamplerCount";
  EXPECT_EQ(capture.Texts(LogType::Error), Texts{DuplicateError(key)});
  EXPECT_EQ(CoroutineController::Coroutines().size(), 1u);
  // Three records and one ending step take four frames; the fifth would show a late step of the
  // refused routine.
  Frames(5);
  EXPECT_EQ(first, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(second.empty());
  EXPECT_FALSE(secondCalledBack);
  EXPECT_EQ(trace, (Texts{"started " + key, "onFinished first false", "finished " + key}));
}

// With override, the running routine is stopped before the new one is registered under the same
// key, so "stopped" precedes the second "started". The replaced routine still owes its callback,
// which arrives with true.
TEST_F(CoroutineControllerTest, SameRoutineTwiceWithOverrideReplacesTheFirst) {
  std::vector<int> first, second;
  CoroutineController::StartCoroutine(Sampler::Count(&first, 5), false, OnFinished("first"));
  Frames(2);
  CoroutineController::StartCoroutine(Sampler::Count(&second, 2), true, OnFinished("second"));

  const std::string key = "SamplerCount";
  EXPECT_EQ(trace, (Texts{"started " + key, "stopped " + key, "started " + key}));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning(key));
  EXPECT_TRUE(capture.lines().empty());  // the override notice is below the Warning threshold

  // By now the key belongs to the second routine. The late end of the first must leave that entry
  // alone, or the second could not go on to report "finished" below.
  Frames(1);  // the first resumes once more, only to end
  EXPECT_EQ(trace.back(), "onFinished first true");
  Frames(2);
  EXPECT_EQ(first, (std::vector<int>{0, 1}));
  EXPECT_EQ(second, (std::vector<int>{0, 1}));
  EXPECT_EQ(trace, (Texts{"started " + key, "stopped " + key, "started " + key,
                          "onFinished first true", "onFinished second false", "finished " + key}));
}

// Lowers the threshold so that each message gets through, then walks through a plain start, an
// override, a stop and a stop of a key that is already gone.
TEST_F(CoroutineControllerTest, EveryMessageAtLowThreshold) {
  CoroutineController::Log.DebugLevel = DebugLevels::None;
  std::vector<int> steps;
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 1), "k", false);
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 1), "k", true);
  CoroutineController::StopCoroutine("k");
  CoroutineController::StopCoroutine("k");

  // The override alone accounts for three lines: the notice, the stop of the old routine and the
  // start of the new one. Lines marked [DEBUG] arrive with the type Warning, not Info.
  const std::vector<engine::LogCapture::Line> expected = {
      {LogType::Warning, "[DEBUG] [CoroutineController] : Coroutine will be started. Key: k"},
      {LogType::Info,
       "[CoroutineController] : Coroutine already exists! It will be OVERRIDEN! Key: k"},
      {LogType::Warning, "[DEBUG] [CoroutineController] : Coroutine is STOPPED! Key: k"},
      {LogType::Warning, "[DEBUG] [CoroutineController] : Coroutine will be started. Key: k"},
      {LogType::Warning, "[DEBUG] [CoroutineController] : Coroutine is STOPPED! Key: k"},
      {LogType::Error, "[CoroutineController] : Coroutine does NOT exist! Key: k"},
  };
  // An assertion rather than an expectation, because the loop indexes the captured lines and would
  // run past their end if there were too few.
  ASSERT_EQ(capture.lines().size(), expected.size()) << testing::PrintToString(capture.Texts());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(capture.lines()[i].type, expected[i].type) << i;
    EXPECT_EQ(capture.lines()[i].text, expected[i].text) << i;
  }
}

// The refused duplicate and the stop of an unknown key would each log an error with the switch on,
// so this shows that the switch silences errors too, not just debug lines.
TEST_F(CoroutineControllerTest, NothingIsWrittenWithTheSwitchOff) {
  KesLog::IsDebugModeOn = false;
  std::vector<int> steps;
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 1), "k", false);
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 1), "k", false);
  CoroutineController::StopCoroutine("missing");
  EXPECT_TRUE(capture.lines().empty());
}

// An empty routine is not refused. It holds its key until the next frame and then takes the
// ordinary way out: callback with false, then the event.
TEST_F(CoroutineControllerTest, NullRoutineEndsInTheFrameAfterItsStart) {
  CoroutineController::StartCoroutine(Routine{}, "empty", false, OnFinished("empty"));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("empty"));
  Frames(1);
  EXPECT_EQ(trace, (Texts{"started empty", "onFinished empty false", "finished empty"}));
  EXPECT_FALSE(Registered("empty"));
}

// A routine passed to the stop or to the query serves only to derive a key. It doesn't have to be
// the running instance, and it is not stepped.
TEST_F(CoroutineControllerTest, StopByRoutineUsesItsGeneratedKey) {
  std::vector<int> steps;
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 100));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning(Sampler::Count(nullptr, 0)));

  CoroutineController::StopCoroutine(Routine{});  // an empty routine: nothing, not even a log
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("SamplerCount"));

  CoroutineController::StopCoroutine(Sampler::Count(nullptr, 0));  // another instance
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning(Sampler::Count(nullptr, 0)));
  EXPECT_EQ(trace, (Texts{"started SamplerCount", "stopped SamplerCount"}));
}

// An unknown key is reported as an error but raises no event, so listeners hear only of entries
// that existed.
TEST_F(CoroutineControllerTest, StopOfAnUnknownKeyLogsTheError) {
  CoroutineController::StopCoroutine("nope");
  EXPECT_EQ(capture.Texts(LogType::Error),
            Texts{"[CoroutineController] : Coroutine does NOT exist! Key: nope"});
  EXPECT_TRUE(trace.empty());
}

// The key is the owner's type name followed directly by the routine's name, with no separator.
// Without a routine, or without owner and name, it is empty, and Named supplies both parts by
// hand.
TEST_F(CoroutineControllerTest, GeneratedKeys) {
  EXPECT_EQ(CoroutineController::GenerateKey(Sampler::Count(nullptr, 0)), "SamplerCount");
  EXPECT_EQ(CoroutineController::GenerateKey(Sampler::Sleep(nullptr, 0)), "SamplerSleep");
  EXPECT_EQ(CoroutineController::GenerateKey(Ownerless()), "");
  EXPECT_EQ(CoroutineController::GenerateKey(Routine{}), "");
  EXPECT_EQ(CoroutineController::GenerateKey(Ownerless().Named("Hint", "Blink")), "HintBlink");
}

TEST_F(CoroutineControllerTest, RoutineWithoutOwnerUnderAGeneratedKeyIsAnErrorEvenSwitchedOff) {
  KesLog::IsDebugModeOn = false;
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"start", [] { CoroutineController::StartCoroutine(Ownerless()); }},
      {"ask", [] { (void)CoroutineController::IsCoroutineRunning(Ownerless()); }},
      {"stop", [] { CoroutineController::StopCoroutine(Ownerless()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    capture.Clear();
    c.call();
    // The routine's function as the compiler prints it comes between the two parts.
    const Texts errors = capture.Texts(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0],
                ::testing::AllOf(::testing::StartsWith("[CoroutineController] : Coroutine has no "
                                                       "owner to generate its key from! Routine: "),
                                 ::testing::HasSubstr("Ownerless"),
                                 ::testing::EndsWith("\nHint: name it (engine::NamedRoutine) or "
                                                     "give it a key!")));
  }
  EXPECT_EQ(trace, (Texts{"started ", "stopped "}));  // then goes on under ""
}

TEST_F(CoroutineControllerTest, NamedRoutinesStartWithoutAnError) {
  CoroutineController::StartCoroutine(Ownerless().Named("Hint", "Blink"));
  CoroutineController::StartCoroutine(Sampler::Count(nullptr, 0));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("HintBlink"));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("SamplerCount"));
  EXPECT_TRUE(capture.Texts(LogType::Error).empty());
}

// A throw counts as an end, not as a stop, so callback and event both carry false. Without this
// clean-up the key would stay taken and later starts under it would be refused.
TEST_F(CoroutineControllerTest, WrappedRoutineThatThrowsStillEndsAndLeavesTheRegistry) {
  Texts steps;
  CoroutineController::StartCoroutine(Sampler::Throws(&steps), "bad", false, OnFinished("bad"));
  Frames(3);
  EXPECT_EQ(steps, Texts{"before"});
  EXPECT_EQ(trace, (Texts{"started bad", "onFinished bad false", "finished bad"}));
  EXPECT_FALSE(Registered("bad"));
  // The exception's text reaches the log, which is the only sign of the failure: the callback's
  // flag looks like that of a normal finish.
  EXPECT_TRUE(capture.Contains("broken routine"));
}

TEST_F(CoroutineControllerTest, NestedRoutinesOfTheWrappedRoutineRunInPlace) {
  Texts steps;
  CoroutineController::StartCoroutine(Sampler::Outer(&steps), "outer", false,
                                      [&](bool) { steps.push_back("done"); });
  // Entering the inner routine costs no frame of its own: both first records appear in the same
  // one.
  Frames(1);
  EXPECT_EQ(steps, (Texts{"outer 1", "inner 1"}));
  // Checks the order over these frames and not the exact frame of each step.
  Frames(3);
  EXPECT_EQ(steps, (Texts{"outer 1", "inner 1", "inner 2", "outer 2", "done"}));
  EXPECT_FALSE(Registered("outer"));
}

TEST_F(CoroutineControllerTest, DoAfterGivenTimeWithoutKeyFiresAfterExactlyTheTime) {
  // Frames pass before the call so that a wait counted from the engine's start, and not from the
  // call, would fire ten frames early.
  Frames(10);
  CoroutineController::DoAfterGivenTime(2, Action("timer"));
  EXPECT_TRUE(CoroutineController::Coroutines().empty());  // not registered: cannot be stopped
  EXPECT_TRUE(CoroutineWorker::Instance().ActiveCoroutines.empty());
  // One frame short of the 120 that make 2 s.
  Frames(119);
  EXPECT_TRUE(trace.empty());
  Frames(1);  // 120 frames = 2 s after the call
  EXPECT_EQ(trace, Texts{"action timer"});
  Frames(200);
  EXPECT_EQ(trace, Texts{"action timer"});
}

// With a key the wait runs as a registered routine, whose first step comes a frame after the call:
// 1 + 120 = 121 frames. The refused second call must not restart the wait either.
TEST_F(CoroutineControllerTest, DoAfterGivenTimeWithKeyStartsAFrameLaterAndRefusesDuplicates) {
  Frames(10);
  CoroutineController::DoAfterGivenTime(2, Action("first"), "timer");
  Frames(30);
  CoroutineController::DoAfterGivenTime(2, Action("second"), "timer");
  EXPECT_EQ(capture.Texts(LogType::Error), Texts{DuplicateError("timer")});

  Frames(120 - 30);  // 2 s after the first call: still waiting
  EXPECT_EQ(trace, Texts{"started timer"});
  Frames(1);  // one frame plus 2 s after the first call
  EXPECT_EQ(trace, (Texts{"started timer", "action first", "finished timer"}));
  Frames(200);
  EXPECT_EQ(trace.size(), 3u);
}

// The override restarts the clock: the action is due 121 frames after the second call, 151 after
// the first.
TEST_F(CoroutineControllerTest, DoAfterGivenTimeWithOverrideFiresOnceAfterTheSecondCall) {
  Frames(10);
  CoroutineController::DoAfterGivenTime(2, Action("first"), "timer", true);
  Frames(30);
  CoroutineController::DoAfterGivenTime(2, Action("second"), "timer", true);
  EXPECT_TRUE(capture.lines().empty());

  // The first wait would have ended within these frames, 91 after the second call. Its action must
  // not show up, since its entry was replaced.
  Frames(120);
  EXPECT_EQ(trace, (Texts{"started timer", "stopped timer", "started timer"}));
  Frames(1);  // one frame plus 2 s after the second call
  EXPECT_EQ(trace, (Texts{"started timer", "stopped timer", "started timer", "action second",
                          "finished timer"}));
  Frames(200);
  EXPECT_EQ(trace.size(), 5u);
}

TEST_F(CoroutineControllerTest, TimeScaleZeroStopsGameTimeWaitsOnly) {
  Frames(1);
  engine::Time::SetTimeScale(0);
  // The last argument selects real time. These three calls set a game-time wait against a
  // real-time wait without a key and another with one.
  CoroutineController::DoAfterGivenTime(1, Action("scaled"), std::nullopt, false, false);
  CoroutineController::DoAfterGivenTime(1, Action("real"), std::nullopt, false, true);
  CoroutineController::DoAfterGivenTime(1, Action("real keyed"), "real", false, true);
  // One frame short of a second. The unkeyed action is due in the 60th frame and the keyed one in
  // the 61st.
  Frames(59);
  EXPECT_EQ(trace, Texts{"started real"});
  Frames(1);
  EXPECT_EQ(trace, (Texts{"started real", "action real"}));
  Frames(1);
  EXPECT_EQ(trace, (Texts{"started real", "action real", "action real keyed", "finished real"}));
  Frames(600);
  EXPECT_EQ(trace.size(), 4u);  // the game-time wait never ends at scale 0

  engine::Time::SetTimeScale(1);  // frozen, not lost
  // No game time passed at scale 0, so the wait still needs its full second from here.
  Seconds(1);
  Frames(1);
  EXPECT_EQ(trace.back(), "action scaled");
}

// The extension takes the action first and waits in real time without being asked, or it would not
// fire at scale 0. 61 frames are one for the keyed start plus 60 for the second.
TEST_F(CoroutineControllerTest, ActionExtensionsWaitInRealTimeUnderAKey) {
  Frames(1);
  engine::Time::SetTimeScale(0);
  ActionExtensions::DoAfterGivenTime(Action("hint"), 1, "hint");
  ActionExtensions::DoAfterGivenTime(Action("again"), 1, "hint");
  EXPECT_EQ(capture.Texts(LogType::Error), Texts{DuplicateError("hint")});
  Frames(61);
  EXPECT_EQ(trace, (Texts{"started hint", "action hint", "finished hint"}));
}

// The extensions work on the same registry: what they start can be queried through the controller,
// under the given key or the generated one.
TEST_F(CoroutineControllerTest, EnumeratorExtensionsForward) {
  std::vector<int> steps;
  EnumeratorExtensions::StartCoroutine(Sampler::Count(&steps, 10), "a", false, OnFinished("a"));
  EnumeratorExtensions::StartCoroutine(Sampler::Count(&steps, 10));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("a"));
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("SamplerCount"));

  // The explicit key decides. The key generated from this routine is empty and would not lead to
  // "a".
  EnumeratorExtensions::StopCoroutine(Ownerless(), "a");  // the routine is ignored
  EnumeratorExtensions::StopCoroutine(Sampler::Count(nullptr, 0));
  EXPECT_TRUE(CoroutineController::Coroutines().empty());
  EXPECT_EQ(trace,
            (Texts{"started a", "started SamplerCount", "stopped a", "stopped SamplerCount"}));
}

// The worker keeps the registered keys as a list in order of start. The reference is read again
// after each change, so it shows the live list and not a snapshot.
TEST_F(CoroutineControllerTest, ActiveCoroutinesMirrorsTheRegistryInStartOrder) {
  Texts steps;
  const auto& active = CoroutineWorker::Instance().ActiveCoroutines;
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 1), "a", false);
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 5), "b", false);
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 5), "c", false);
  EXPECT_EQ(active, (Texts{"a", "b", "c"}));

  CoroutineController::StopCoroutine("b");
  EXPECT_EQ(active, (Texts{"a", "c"}));
  // 60 frames are not enough: the sleep of "a" began in the first of them and ends in the 61st.
  Seconds(1);
  EXPECT_EQ(active, (Texts{"a", "c"}));
  Frames(1);  // "a" wakes in the frame at 1 s
  EXPECT_EQ(active, Texts{"c"});
  // A key that was stopped and started again goes to the end; it doesn't get its old place back.
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 5), "b", false);
  EXPECT_EQ(active, (Texts{"c", "b"}));
}

TEST_F(CoroutineControllerTest, DoAfterFixedUpdateWaitsOneFixedStep) {
  Frames(5);
  CoroutineController::DoAfterFixedUpdate(Action("unkeyed"));
  CoroutineController::DoAfterFixedUpdate(Action("keyed"), "fixed");
  EXPECT_TRUE(Registered("fixed"));
  Frames(1);  // 1/60 s < 0.02 s
  EXPECT_EQ(trace, Texts{"started fixed"});
  // Two frames make about 0.033 s, past the step of 0.02 s, so the unkeyed action fires here.
  Frames(1);
  EXPECT_EQ(trace, (Texts{"started fixed", "action unkeyed"}));
  Frames(1);  // the keyed wait began a frame later
  EXPECT_EQ(trace, (Texts{"started fixed", "action unkeyed", "action keyed", "finished fixed"}));
}

// The wait's length is taken from the fixed step once, when the call is made. A step of 0.25 s
// gives 15 frames, while 0.02 s would give 2.
TEST_F(CoroutineControllerTest, DoAfterFixedUpdateReadsTheStepAtTheCall) {
  Frames(5);
  engine::Time::SetFixedDeltaTime(0.25f);
  CoroutineController::DoAfterFixedUpdate(Action("quarter"));
  // Put back before a single frame runs, so only a value read during the call can produce the
  // longer wait.
  engine::Time::SetFixedDeltaTime(0.02f);
  Frames(14);
  EXPECT_TRUE(trace.empty());
  Frames(1);
  EXPECT_EQ(trace, Texts{"action quarter"});

  engine::Time::SetTimeScale(0);
  CoroutineController::DoAfterFixedUpdate(Action("scaled"));
  // The third argument selects real time, so this action fires at scale 0 while the one above
  // stays pending.
  CoroutineController::DoAfterFixedUpdate(Action("real"), std::nullopt, true);
  Frames(120);
  EXPECT_EQ(trace, (Texts{"action quarter", "action real"}));
}

// The conditions capture local flags by reference, and the test flips them between frames. Keyed
// or not, the action runs in the very next frame, and a keyed entry is gone by the end of it.
TEST_F(CoroutineControllerTest, DoAfterConditionFiresInTheFrameItHolds) {
  bool first = false, second = false;
  int tests = 0;
  CoroutineController::DoAfterCondition(
      [&] {
        ++tests;
        return first;
      },
      Action("unkeyed"));
  CoroutineController::DoAfterCondition([&] { return second; }, Action("keyed"), "cond");
  CoroutineController::DoAfterCondition([&] { return first; }, nullptr);  // no action: fine
  Frames(5);
  EXPECT_EQ(trace, Texts{"started cond"});
  // A lower bound, which leaves open whether the condition is also tested during the call itself.
  EXPECT_GE(tests, 5);  // tested every frame
  first = true;
  Frames(1);
  EXPECT_EQ(trace, (Texts{"started cond", "action unkeyed"}));
  EXPECT_TRUE(Registered("cond"));
  second = true;
  Frames(1);
  EXPECT_EQ(trace, (Texts{"started cond", "action unkeyed", "action keyed", "finished cond"}));
  EXPECT_FALSE(Registered("cond"));
  EXPECT_TRUE(capture.lines().empty());
}

// A second condition under a taken key replaces the first without an override argument, where
// DoAfterGivenTime refuses by default. Only the later action runs, though both conditions become
// true together.
TEST_F(CoroutineControllerTest, KeyedConditionUnderARegisteredKeyReplacesTheEarlierOne) {
  bool ready = false;
  CoroutineController::DoAfterCondition([&] { return ready; }, Action("first"), "cond");
  CoroutineController::DoAfterCondition([&] { return ready; }, Action("second"), "cond");
  EXPECT_EQ(CoroutineController::Coroutines().size(), 1u);
  ready = true;
  Frames(3);
  EXPECT_EQ(trace, (Texts{"started cond", "stopped cond", "started cond", "action second",
                          "finished cond"}));
  EXPECT_TRUE(CoroutineWorker::Instance().ActiveCoroutines.empty());
}

TEST_F(CoroutineControllerTest, RefusedStartNeverCallsBack) {
  std::vector<int> steps;
  bool calledBack = false;
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 1), "k", false);
  CoroutineController::StartCoroutine(Sampler::Count(&steps, 1), "k", false,
                                      [&](bool) { calledBack = true; });
  // The accepted routine ends in the second frame, so these frames also cover its finish: the
  // refused callback isn't run then either.
  Frames(5);
  EXPECT_FALSE(calledBack);
}

TEST_F(CoroutineControllerTest, WorkerIsOneHiddenObjectThatSurvivesSceneLoads) {
  CoroutineWorker& worker = CoroutineWorker::Instance();
  EXPECT_EQ(&CoroutineWorker::Instance(), &worker);
  EXPECT_EQ(worker.gameObject().name(), "_CoroutineWorker");

  Texts steps;
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 1), "survivor", false);
  // The routine has not taken its first step yet, so all of its work has to happen after the scene
  // change. One frame for the start and 60 for the wait fit into the 62 below.
  engine().LoadEmptyScene();
  Frames(62);
  EXPECT_EQ(steps, (Texts{"slept", "woke"}));
  EXPECT_EQ(&CoroutineWorker::Instance(), &worker);
}

// Routines run on the worker and not on the object whose code started them, so deactivating and
// destroying that object doesn't end them.
TEST_F(CoroutineControllerTest, RoutinesOutliveTheObjectThatStartedThem) {
  struct Starter : engine::MonoBehaviour {
    std::vector<int>* steps = nullptr;
    void Awake() override {
      CoroutineController::StartCoroutine(Sampler::Count(steps, 3), "owned elsewhere", false);
    }
  };
  std::vector<int> steps;
  engine::GameObject& owner = engine::GameObject::Create("Owner");
  // Inactive while the component is added, so that Awake runs only after the pointer it passes on
  // has been set.
  owner.SetActive(false);
  owner.AddComponent<Starter>().steps = &steps;
  owner.SetActive(true);
  Frames(1);
  owner.SetActive(false);
  engine::Object::DestroyImmediate(&owner);
  // One step was taken before the owner went. Two more record 1 and 2, and the last one ends the
  // routine.
  Frames(3);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(trace, (Texts{"started owned elsewhere", "finished owned elsewhere"}));
}

// When the worker dies its entries are released with a "stopped" event, and the next start makes a
// new worker. Unlike a stop on a live worker, no callback follows, because nothing is left to step
// the routine.
TEST_F(CoroutineControllerTest, DestroyedWorkerReleasesItsKeysAndIsRemade) {
  Texts steps;
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 1), "orphan", false,
                                      OnFinished("orphan"));
  engine::Ref<CoroutineWorker> old(CoroutineWorker::Instance());
  engine::Object::DestroyImmediate(&old->gameObject());

  EXPECT_FALSE(old);
  EXPECT_FALSE(Registered("orphan"));
  EXPECT_EQ(trace, (Texts{"started orphan", "stopped orphan"}));

  // The same key without override: had the old entry stayed behind, this start would be refused.
  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 1), "orphan", false);
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning("orphan"));
  EXPECT_EQ(CoroutineWorker::Instance().ActiveCoroutines, Texts{"orphan"});
  EXPECT_TRUE(capture.Texts(LogType::Error).empty());
  Frames(62);
  EXPECT_EQ(steps, (Texts{"slept", "woke"}));  // the orphan never took a step
  EXPECT_EQ(trace.size(), 4u);                 // no late onFinished for the orphan
}

// The registry is static and outlives an engine, so shutting one down must release its keys.
// Otherwise the same key would count as a duplicate under the next engine.
TEST_F(CoroutineControllerTest, EngineShutdownReleasesItsKeys) {
  Texts steps;
  {
    // A second engine inside the fixture's own. It is destroyed at the end of this block, while
    // the 5 s wait is still running.
    engine::Engine inner(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 5), "shutdown", false);
    inner.loop().Run(2);
    EXPECT_TRUE(Registered("shutdown"));
  }
  EXPECT_FALSE(Registered("shutdown"));
  EXPECT_EQ(trace, (Texts{"started shutdown", "stopped shutdown"}));

  CoroutineController::StartCoroutine(Sampler::Sleep(&steps, 1), "shutdown", false);
  EXPECT_TRUE(capture.Texts(LogType::Error).empty());
  Frames(62);
  // The first "slept" comes from the inner engine, whose routine didn't live to wake; the other
  // two belong to the second start.
  EXPECT_EQ(steps, (Texts{"slept", "slept", "woke"}));
}

}  // namespace
}  // namespace framework
