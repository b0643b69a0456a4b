#pragma once
// AnimatorManager: evaluates the enabled Animators of one Engine once per frame, from the
// engine's FramePhase::Tweens hook.
//
// Rules:
// - current() makes the manager of Engine::current() on first use (the first Animator enabled
//   does that); the engine owns it (Engine::Attach) and drops it after destroying its objects.
// - Hooks of one phase run in the order they attached: to evaluate animations before tweens in
//   the same frame, call current() before the first tween is made (the app does at start-up).
// - Animators enabled during the walk are evaluated from the next frame; ones disabled during
//   it are skipped at once.
#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Animator;
class Engine;

class AnimatorManager {
 public:
  explicit AnimatorManager(Engine& engine);
  ~AnimatorManager();
  AnimatorManager(const AnimatorManager&) = delete;
  AnimatorManager& operator=(const AnimatorManager&) = delete;

  static AnimatorManager* current();  // null (logged) when no engine runs

  void Add(Animator& animator);
  void Remove(Animator& animator);
  // One evaluation of every animator: scaled and unscaled seconds of this frame.
  void Evaluate(double deltaTime, double unscaledDeltaTime);
  size_t count() const;

 private:
  Engine& _engine;
  Subscription _hook;
  std::vector<Animator*> _animators;  // null slots are compacted after a walk
  bool _walking = false;
};

}  // namespace engine
