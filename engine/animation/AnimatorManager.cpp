#include "engine/animation/AnimatorManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/log/Debug.h"

namespace engine {
SC_REGISTER_SUBSYSTEM(AnimatorManager);

AnimatorManager::AnimatorManager(Engine& engine) : _engine(engine) {}

AnimatorManager::~AnimatorManager() = default;

std::span<const FramePhase> AnimatorManager::phases() const {
  static constexpr FramePhase kPhases[] = {FramePhase::Animation};
  return kPhases;
}

void AnimatorManager::Run(FramePhase) {
  const TimeState& time = _engine.time();
  Evaluate(time.deltaTime, time.unscaledDeltaTime);
}

AnimatorManager& AnimatorManager::Of(Engine& engine) {
  return engine.subsystem<AnimatorManager>();
}

AnimatorManager* AnimatorManager::current() {
  Engine* engine = Engine::currentOrNull();
  if (!engine) {
    Debug::LogError("Animator: no engine is running; make an engine::Engine first");
    return nullptr;
  }
  return &Of(*engine);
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
