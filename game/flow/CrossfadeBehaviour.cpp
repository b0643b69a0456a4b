#include "game/flow/CrossfadeBehaviour.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

namespace game {

SC_REGISTER_COMPONENT(CrossfadeBehaviour);

CrossfadeBehaviour* CrossfadeBehaviour::Instance() {
  if (CrossfadeBehaviour* live = _instance.get())
    return live;
  // Asked for before its Awake ran (scene order): the fade in the scene is the one.
  if (!engine::Engine::currentOrNull())
    return nullptr;
  // The true argument includes inactive objects, which matters because Awake switches the fade's
  // object off.
  CrossfadeBehaviour* found = engine::Object::FindObjectOfType<CrossfadeBehaviour>(true);
  _instance = engine::Ref<CrossfadeBehaviour>(found);
  return found;
}

void CrossfadeBehaviour::Fields(engine::FieldVisitor& f) {
  f("CrossfadeIn", CrossfadeIn);
  f("CrossfadeOut", CrossfadeOut);
}

void CrossfadeBehaviour::Awake() {
  if (!_triggered)
    gameObject().SetActive(false);
  CrossfadeBehaviour* registered = _instance.get();
  if (!registered) {
    _instance = engine::Ref<CrossfadeBehaviour>(this);
    return;
  }
  if (registered != this)
    Destroy(&gameObject());
}

engine::Image* CrossfadeBehaviour::FadeImage() {
  if (!_imageLookedUp) {
    _imageLookedUp = true;
    _image = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    if (engine::Image* image = _image.get()) {
      // Read before a transition changes the image; a later read could take a half-faded colour
      // for the covering one.
      _openColor = image->color();
      _closeColor = engine::Color(_openColor.r, _openColor.g, _openColor.b, 0);
    } else {
      engine::Debug::LogWarning("CrossfadeBehaviour: no Image on '" + name() +
                                "'; transitions are instant");
    }
  }
  return _image.get();
}

void CrossfadeBehaviour::BeginTransition(std::function<void()> transitionActiveCallback) {
  engine::Debug::Log("Begin TRANSITION");
  engine::Image* image = FadeImage();
  if (image) {
    // Passing true completes the running tween instead of dropping it, so the earlier transition's
    // callback still runs, here and before the new fade starts.
    engine::DOTween::Kill(image, true);
    image->SetColor(_closeColor);
  }
  // Must be set before SetActive: if that activation is what first runs Awake, a false flag would
  // make Awake deactivate the object again.
  _triggered = true;
  gameObject().SetActive(true);
  if (!image) {
    if (transitionActiveCallback)
      transitionActiveCallback();
    return;
  }
  engine::DOColor(*image, _openColor, CrossfadeIn)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete([callback = std::move(transitionActiveCallback)] {
        if (callback)
          callback();
      });
}

void CrossfadeBehaviour::EndTransition(std::function<void()> transitionCompleteCallback) {
  engine::Debug::Log("End TRANSITION");
  engine::Image* image = FadeImage();
  // The lambda may run after this component is gone, so it holds a Ref: deactivation is then
  // skipped, but the callback still runs.
  engine::Ref<CrossfadeBehaviour> self(this);
  auto finish = [self, callback = std::move(transitionCompleteCallback)] {
    // Deactivating comes before the callback, so a callback that begins another transition does
    // not have its object switched off afterwards.
    if (CrossfadeBehaviour* fade = self.get())
      fade->gameObject().SetActive(false);
    if (callback)
      callback();
  };
  if (!image) {
    finish();
    return;
  }
  engine::DOTween::Kill(image, true);
  // With CrossfadeOut at 0.3, an alpha of 0.5 gives 0.15 s, and an already transparent image gives
  // 0.
  const float duration = CrossfadeOut * image->color().a;
  engine::DOColor(*image, _closeColor, duration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete(std::move(finish));
}

}  // namespace game
