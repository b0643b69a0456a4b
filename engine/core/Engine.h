#pragma once
// Engine: one run of the engine: clock, time, routine runner, scene, frame loop and the
// subsystems in their typed slots. The app makes one; each test makes its own.
//
// Objects reach their engine through their scene. "Current" exists for the Unity-style static
// facades only (GameObject::Create, Time, Input, DOTween, Physics...): it is the engine whose
// frame is running, else the newest live engine.
//
// Making an engine makes every subsystem linked into the program, in SubsystemSlot order.
// Destroying it destroys every object (OnDisable, OnDestroy) while it is current, stops every
// routine, then destroys the subsystems in reverse slot order. Engines may be torn down in any
// order; the newest live one stays current.
#include <array>
#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

class Scene;
class RoutineRunner;

class Engine {
 public:
  explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();  // aborts with a message when there is none
  static Engine* currentOrNull();

  // Makes `engine` the current one while it lives: a frame of an engine that is not the newest,
  // a routine started on an object of such an engine, a teardown. Scopes nest.
  class CurrentScope {
   public:
    explicit CurrentScope(Engine& engine);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    Engine* _previous;
  };

  Clock& clock() { return *_clock; }
  TimeState& time() { return _time; }
  Scene& scene() { return *_scene; }
  RoutineRunner& routines() { return *_routines; }
  FrameLoop& loop() { return *_loop; }

  // The subsystem in T's slot (T::kSlot); aborts with a message when T is not linked in.
  template <class T>
  T& subsystem() {
    return static_cast<T&>(Slot(T::kSlot));
  }

  // Application events, forwarded to every active, enabled MonoBehaviour.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  void Quit();  // OnApplicationQuit to all; isQuitting() becomes true
  bool isQuitting() const { return _quitting; }

  // Destroys every root object not marked DontDestroyOnLoad (the next scene starts empty):
  // at once between frames, at the end of the frame when called from inside one.
  void LoadEmptyScene();

 private:
  Subsystem& Slot(SubsystemSlot slot);
  void MakeSubsystems();
  void DestroySubsystems();
  static void InstallFacades(Engine* engine);

  std::unique_ptr<Clock> _clock;
  TimeState _time;
  std::unique_ptr<RoutineRunner> _routines;
  std::unique_ptr<Scene> _scene;
  std::unique_ptr<FrameLoop> _loop;
  std::array<std::unique_ptr<Subsystem>, kSubsystemSlotCount> _slots;
  bool _quitting = false;
};

}  // namespace engine
