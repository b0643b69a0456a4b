#pragma once
// SuccessWordsElement: a praise word ("Great", "Perfect"...) that pops up and vanishes.
//
// Rules:
// - ShootRandomWord: a random word of _successWords is shown at scale 0, grows to 1 over 0.5 s
//   (out-back; onStartAction runs as it starts), stays 1 s, shrinks to 0 over 0.5 s (in-back),
//   then onCompleteAction runs and the text hides. A new shot kills the running one (its
//   complete action does not run).
// - The text is hidden when the element is first activated, unless a shot is already running.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Text.h"

namespace game {

class SuccessWordsElement : public engine::MonoBehaviour {
 public:
  static constexpr float GrowTime = 0.5f;
  static constexpr float HoldTime = 1.0f;
  static constexpr float ShrinkTime = 0.5f;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  void ShootRandomWord(std::function<void()> onStartAction, std::function<void()> onCompleteAction);

  engine::Ref<engine::Text> _successWord;
  std::vector<std::string> _successWords{"Great", "Excellent", "Perfect", "Amazing", "VeryGood"};

 private:
  engine::Sequence _successWordTween;
};

}  // namespace game
