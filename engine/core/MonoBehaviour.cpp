#include "engine/core/MonoBehaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Debug.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
  if (_enabled == enabled)
    return;
  _enabled = enabled;
  if (_gameObject && !_gameObject->isTemplate())
    _gameObject->scene().StructureChanged();
  if (auto* behaviour = dynamic_cast<MonoBehaviour*>(this);
      behaviour && _gameObject && !_gameObject->isTemplate())
    gameObject().scene().EnabledChanged(*behaviour);
  OnEnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const {
  return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

MonoBehaviour::~MonoBehaviour() {
  // Normally already done by OnDisable and the destroy sequence; this keeps a behaviour that is
  // freed some other way from leaving a dangling slot or host behind.
  if (_runningIndex >= 0) {
    Scene& scene = gameObject().scene();
    scene._running[size_t(_runningIndex)] = nullptr;
    scene._runningHasHoles = true;
  }
  StopAllCoroutines();
}

// A behaviour's routines run on its own engine, whichever engine is current.
RoutineRunner* MonoBehaviour::Runner() const {
  if (!_gameObject || _gameObject->isTemplate())
    return nullptr;
  return &_gameObject->scene().engine().routines();
}

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  if (!_gameObject || _gameObject->isTemplate() || !_gameObject->activeInHierarchy() ||
      _destroying) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" + name() +
                    "' is inactive!");
    return {};
  }
  // It runs at once up to its first yield: on its own engine's time.
  const Engine::CurrentScope current(_gameObject->scene().engine());
  return Runner()->Start(std::move(routine), static_cast<const MonoBehaviour*>(this));
}

void MonoBehaviour::StopCoroutine(const Coroutine& coroutine) {
  if (RoutineRunner* runner = Runner())
    runner->Stop(coroutine);
}

void MonoBehaviour::StopAllCoroutines() {
  if (RoutineRunner* runner = Runner())
    runner->StopAll(static_cast<const MonoBehaviour*>(this));
}

}  // namespace engine
