#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Scene.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {
namespace {

// Live engines, oldest first; the last one is current.
std::vector<Engine*>& liveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock)
    : _clock(clock ? std::move(clock) : std::make_unique<ManualClock>()) {
  _time.clock = _clock.get();
  _previousTime = Time::Install(&_time);
  _routines = std::make_unique<RoutineRunner>();
  _previousRoutines = RoutineRunner::Install(_routines.get());
  _scene = std::make_unique<Scene>(*this);
  _loop = std::make_unique<FrameLoop>(*this);
  _previous = currentOrNull();
  liveEngines().push_back(this);
}

Engine::~Engine() {
  // Objects are destroyed while this engine's time and runner are still installed, so that
  // their OnDisable and OnDestroy see them.
  Engine* wasCurrent = currentOrNull();
  TimeState* wasTime = Time::Install(&_time);
  RoutineRunner* wasRoutines = RoutineRunner::Install(_routines.get());
  auto& engines = liveEngines();
  if (wasCurrent != this) {
    // Torn down out of order: the engine above inherits what this one replaced, and this one is
    // current for its teardown only.
    auto at = std::find(engines.begin(), engines.end(), this);
    Engine* above = *(at + 1);
    above->_previous = _previous;
    above->_previousTime = _previousTime;
    above->_previousRoutines = _previousRoutines;
    engines.erase(at);
    engines.push_back(this);
  }
  _scene->DestroyAll();
  _routines->StopEverything();
  while (!_attached.empty())
    _attached.pop_back();
  engines.erase(std::find(engines.begin(), engines.end(), this));
  if (wasCurrent != this) {
    Time::Install(wasTime);
    RoutineRunner::Install(wasRoutines);
  } else if (!engines.empty()) {
    Time::Install(&engines.back()->_time);
    RoutineRunner::Install(engines.back()->_routines.get());
  } else {
    Time::Install(_previousTime);
    RoutineRunner::Install(_previousRoutines);
  }
}

Engine& Engine::current() {
  Engine* engine = currentOrNull();
  if (!engine) {
    std::fputs("Engine: no engine is running; make an engine::Engine first\n", stderr);
    std::abort();
  }
  return *engine;
}

Engine* Engine::currentOrNull() {
  auto& engines = liveEngines();
  return engines.empty() ? nullptr : engines.back();
}

void Engine::SetApplicationPaused(bool paused) {
  _scene->ForEachActiveBehaviour(
      [paused](MonoBehaviour& behaviour) { behaviour.OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
  _scene->ForEachActiveBehaviour(
      [focused](MonoBehaviour& behaviour) { behaviour.OnApplicationFocus(focused); });
}

void Engine::Quit() {
  _quitting = true;
  _scene->ForEachActiveBehaviour([](MonoBehaviour& behaviour) { behaviour.OnApplicationQuit(); });
}

void Engine::LoadEmptyScene() {
  // Inside a frame the old objects go at its end, as a scene load in Unity does; between frames
  // they go at once.
  _scene->DestroyAllExceptDontDestroyOnLoad(_loop->inStep());
}

}  // namespace engine
