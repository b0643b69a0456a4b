#pragma once
// Engine: one run of the engine: clock, time, scene, routine runner and frame loop. The app
// makes one; each test makes its own. The newest live Engine is the current one, which the static
// APIs (GameObject::Create, Time, Object::Destroy, FindObjectOfType...) use.
//
// Destroying the Engine destroys every object (OnDisable, OnDestroy), stops every routine and
// reinstalls the engine (time, routine runner) that is current without it. Engines may be torn
// down in any order; the newest live one stays current.
#include <memory>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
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

  Clock& clock() { return *_clock; }
  TimeState& time() { return _time; }
  Scene& scene() { return *_scene; }
  RoutineRunner& routines() { return *_routines; }
  FrameLoop& loop() { return *_loop; }

  // Application events, forwarded to every active, enabled MonoBehaviour.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  void Quit();  // OnApplicationQuit to all; isQuitting() becomes true
  bool isQuitting() const { return _quitting; }

  // Destroys every root object not marked DontDestroyOnLoad (the next scene starts empty):
  // at once between frames, at the end of the frame when called from inside one.
  void LoadEmptyScene();

  // Keeps a subsystem built on the engine (the tween scheduler, ...) alive as long as the
  // engine: released after every object is destroyed, newest first.
  void Attach(std::shared_ptr<void> subsystem) { _attached.push_back(std::move(subsystem)); }

 private:
  std::unique_ptr<Clock> _clock;
  TimeState _time;
  std::unique_ptr<RoutineRunner> _routines;
  std::unique_ptr<Scene> _scene;
  std::unique_ptr<FrameLoop> _loop;
  bool _quitting = false;
  std::vector<std::shared_ptr<void>> _attached;
  Engine* _previous = nullptr;
  TimeState* _previousTime = nullptr;
  RoutineRunner* _previousRoutines = nullptr;
};

}  // namespace engine
