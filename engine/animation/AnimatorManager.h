#pragma once
// AnimatorManager: evaluates the enabled Animators of one Engine once per frame, in
// FramePhase::Animation (after the update routines, before tweens).
//
// Rules:
// - It is the engine's Animators subsystem; an Animator joins the manager of its own scene's
//   engine when enabled. current() is that of Engine::current().
// - Animators enabled during the walk are evaluated from the next frame; ones disabled during
//   it are skipped at once.
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Animator;
class Engine;

class AnimatorManager : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Animators;
  explicit AnimatorManager(Engine& engine);
  ~AnimatorManager() override;
  AnimatorManager(const AnimatorManager&) = delete;
  AnimatorManager& operator=(const AnimatorManager&) = delete;
  std::string_view name() const override { return "AnimatorManager"; }
  std::span<const FramePhase> phases() const override;
  void Run(FramePhase phase) override;

  static AnimatorManager& Of(Engine& engine);
  static AnimatorManager* current();  // null (logged) when no engine runs

  void Add(Animator& animator);
  void Remove(Animator& animator);
  // One evaluation of every animator: scaled and unscaled seconds of this frame.
  void Evaluate(double deltaTime, double unscaledDeltaTime);
  size_t count() const;

 private:
  Engine& _engine;
  std::vector<Animator*> _animators;  // null slots are compacted after a walk
  bool _walking = false;
};

}  // namespace engine
