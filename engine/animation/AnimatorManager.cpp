/*
 * Keeps a list of animators for each engine and steps them when that engine's Tweens phase fires.
 * current() finds the running engine's manager in a shared table or makes one. The list holds raw
 * pointers, so an animator must be removed before it dies.
 */
#include "engine/animation/AnimatorManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

struct Registered {
  Engine* engine;
  AnimatorManager* manager;
};

std::vector<Registered>& registry() {
  static std::vector<Registered> managers;
  return managers;
}

}  // namespace

AnimatorManager::AnimatorManager(Engine& engine) : _engine(engine) {
  _hook = engine.loop().AddHook(FramePhase::Tweens, [this] {
    const TimeState& time = _engine.time();
    Evaluate(time.deltaTime, time.unscaledDeltaTime);
  });
}

// Drops the table row, or current() could hand out a dangling pointer.
AnimatorManager::~AnimatorManager() {
  auto& managers = registry();
  managers.erase(std::remove_if(managers.begin(), managers.end(),
                                [this](const Registered& r) { return r.manager == this; }),
                 managers.end());
}

AnimatorManager* AnimatorManager::current() {
  Engine* engine = Engine::currentOrNull();
  if (!engine) {
    Debug::LogError("Animator: no engine is running; make an engine::Engine first");
    return nullptr;
  }
  for (const Registered& r : registry())
    if (r.engine == engine)
      return r.manager;
  auto manager = std::make_shared<AnimatorManager>(*engine);
  registry().push_back({engine, manager.get()});
  engine->Attach(manager);
  return manager.get();
}

// Adding twice has no effect, so an animator is not stepped twice a frame.
void AnimatorManager::Add(Animator& animator) {
  if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end())
    _animators.push_back(&animator);
}

void AnimatorManager::Remove(Animator& animator) {
  auto found = std::find(_animators.begin(), _animators.end(), &animator);
  if (found == _animators.end())
    return;
  // Erasing during the walk would shift later animators, skip one and let the index run past the
  // end.
  if (_walking)
    *found = nullptr;
  else
    _animators.erase(found);
}

void AnimatorManager::Evaluate(double deltaTime, double unscaledDeltaTime) {
  _walking = true;
  // Fixed up front, and slots are read by index because Add may reallocate the vector mid-walk.
  const size_t count = _animators.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* animator = _animators[i];
    if (!animator)
      continue;
    const bool unscaled = animator->updateMode() == AnimatorUpdateMode::UnscaledTime;
    animator->Evaluate(unscaled ? unscaledDeltaTime : deltaTime);
  }
  _walking = false;
  _animators.erase(std::remove(_animators.begin(), _animators.end(), nullptr), _animators.end());
}

// Skips slots blanked during a walk.
size_t AnimatorManager::count() const {
  return size_t(std::count_if(_animators.begin(), _animators.end(),
                              [](const Animator* a) { return a != nullptr; }));
}

}  // namespace engine
