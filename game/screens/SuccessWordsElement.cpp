/*
 * Plays a random word as one scale sequence on a single text object, which is hidden between
 * shots. Each shot resets the scale, shows the text and kills older tweens before building its own
 * sequence, which _successWordTween keeps so that the next shot and Start can check or stop it.
 */
#include "game/screens/SuccessWordsElement.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/math/Random.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"

SC_REGISTER_COMPONENT(game::SuccessWordsElement);

namespace game {

void SuccessWordsElement::Fields(engine::FieldVisitor& f) {
  f("_successWord", _successWord);
  f("_successWords", _successWords);
}

void SuccessWordsElement::Start() {
  if (_successWord && !_successWordTween.IsActive())
    _successWord->gameObject().SetActive(false);
}

void SuccessWordsElement::ShootRandomWord(std::function<void()> onStartAction,
                                          std::function<void()> onCompleteAction) {
  engine::Text* word = _successWord.get();
  // Neither callback runs on this path, so a caller must not count on onCompleteAction.
  if (!word || _successWords.empty())
    return;
  // The upper bound must be exclusive: five words allow indexes 0 to 4.
  word->SetText(_successWords[size_t(engine::Random::Range(0, int(_successWords.size())))]);
  engine::Transform& scaled = word->transform();
  scaled.SetLocalScale({0, 0, 0});
  word->gameObject().SetActive(true);
  _successWordTween.Kill();
  engine::DOTween::Kill(&scaled);
  // The sequence outlives this call, so the text is held as a Ref and tested before it is hidden.
  engine::Ref<engine::Text> wordRef(word);
  _successWordTween = engine::DOTween::Sequence();
  // The hold is the shrink tween's delay, making 0.5 + 1 + 0.5 = 2 s in all.
  _successWordTween
      .Append(engine::DOScale(scaled, 1.0f, GrowTime)
                  .SetEase(engine::Ease::OutBack)
                  .OnStart(std::move(onStartAction)))
      .Append(engine::DOScale(scaled, 0.0f, ShrinkTime)
                  .SetEase(engine::Ease::InBack)
                  .SetDelay(HoldTime))
      .OnComplete([wordRef, onComplete = std::move(onCompleteAction)] {
        if (onComplete)
          onComplete();
        if (wordRef)
          wordRef->gameObject().SetActive(false);
      });
  _successWordTween.SetTarget(&scaled);
}

}  // namespace game
