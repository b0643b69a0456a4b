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

// The engine a CurrentScope made current; null when none is open.
Engine*& scoped() {
  static Engine* engine = nullptr;
  return engine;
}

}  // namespace

Engine::CurrentScope::CurrentScope(Engine& engine) : _previous(scoped()) {
  scoped() = &engine;
  InstallFacades(&engine);
}

Engine::CurrentScope::~CurrentScope() {
  scoped() = _previous;
  InstallFacades(currentOrNull());
}

Engine::Engine(std::unique_ptr<Clock> clock)
    : _clock(clock ? std::move(clock) : std::make_unique<ManualClock>()) {
  _time.clock = _clock.get();
  _routines = std::make_unique<RoutineRunner>();
  _scene = std::make_unique<Scene>(*this);
  _loop = std::make_unique<FrameLoop>(*this);
  liveEngines().push_back(this);
  InstallFacades(this);
  MakeSubsystems();
}

Engine::~Engine() {
  // Current for its own teardown, so that OnDisable, OnDestroy and the subsystems' teardown see
  // this engine's time, routines and facades.
  {
    CurrentScope teardown(*this);
    _scene->DestroyAll();
    _routines->StopEverything();
    DestroySubsystems();
  }
  auto& engines = liveEngines();
  engines.erase(std::find(engines.begin(), engines.end(), this));
  InstallFacades(currentOrNull());
}

void Engine::MakeSubsystems() {
  for (size_t slot = 0; slot < kSubsystemSlotCount; ++slot)
    if (SubsystemMaker make = SubsystemRegistration::MakerOf(SubsystemSlot(slot)))
      _slots[slot] = make(*this);
  _loop->Schedule(_slots);
}

void Engine::DestroySubsystems() {
  _loop->Schedule({});
  for (size_t slot = kSubsystemSlotCount; slot-- > 0;)
    _slots[slot].reset();
}

Subsystem& Engine::Slot(SubsystemSlot slot) {
  Subsystem* subsystem = _slots[size_t(slot)].get();
  if (!subsystem) {
    std::fprintf(stderr, "Engine: subsystem slot %d is empty (its module is not linked in)\n",
                 int(slot));
    std::abort();
  }
  return *subsystem;
}

void Engine::InstallFacades(Engine* engine) {
  Time::Install(engine ? &engine->_time : nullptr);
  RoutineRunner::Install(engine ? engine->_routines.get() : nullptr);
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
  if (Engine* engine = scoped())
    return engine;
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
