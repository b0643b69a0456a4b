#pragma once
// CrossfadeBehaviour: the full-screen fade image that covers the screen while levels are
// swapped; one per scene.
//
// Rules:
// - Awake: the object deactivates itself unless a fade-in was already triggered; the first
//   one registers as Instance(), a later one destroys its own game object.
// - The Image on the same object is looked up on first use; its authored colour is the covering
//   colour, the same colour with alpha 0 the uncovered one.
// - BeginTransition logs "Begin TRANSITION", completes any running fade, starts from uncovered,
//   activates the object and fades to covered over CrossfadeIn seconds (linear, real time);
//   then runs the callback.
// - EndTransition logs "End TRANSITION", completes any running fade and fades to uncovered over
//   CrossfadeOut x (current alpha) seconds; then deactivates the object and runs the callback.
// - Without an Image the fade is instant (logged once): callbacks still run.
#include <functional>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Image;
}

namespace game {

class CrossfadeBehaviour : public engine::MonoBehaviour {
 public:
  // The registered fade; before any has registered, the first one in the scene (active or not).
  static CrossfadeBehaviour* Instance();

  float CrossfadeIn = 0.3f;
  float CrossfadeOut = 0.3f;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  void BeginTransition(std::function<void()> transitionActiveCallback);
  void EndTransition(std::function<void()> transitionCompleteCallback = {});

  bool triggered() const { return _triggered; }

 private:
  engine::Image* FadeImage();

  static inline engine::Ref<CrossfadeBehaviour> _instance;

  engine::Ref<engine::Image> _image;
  bool _imageLookedUp = false;
  engine::Color _openColor{0, 0, 0, 1};
  engine::Color _closeColor{0, 0, 0, 0};
  bool _triggered = false;
};

}  // namespace game
