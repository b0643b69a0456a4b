#pragma once
// BasketballSupporterController: one spectator: claps when the player dunks, yells when the
// player falls.
//
// Rules: while enabled it listens to BasketballAnimationController::DunkAnimCompleted ("Clap")
// and FallAnimCompleted ("Yell"); both switch root motion on. The animator is found below the
// spectator when unset.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class BasketballSupporterController final : public engine::MonoBehaviour {
 public:
  enum class SupporterAnimationTypes { Clap = 0, Yell = 1 };

  static constexpr const char* ClapTrigger = "Clap";
  static constexpr const char* YellTrigger = "Yell";

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void ChangeAnim(SupporterAnimationTypes type);

  engine::Animator* animator() const { return _animator.get(); }

 private:
  engine::Ref<engine::Animator> _animator;
  engine::Subscription _dunk;
  engine::Subscription _fall;
};

}  // namespace game
