#pragma once
// ViewAnimation: the scale animations popups and overlays share: in to 1 over 0.3 s with out-back
// easing (from whatever scale the view has), out to 0.3 over 0.2 s with in-back easing.
#include <functional>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace framework::ViewAnimation {

constexpr float OpeningDuration = 0.3f;
constexpr float ClosingDuration = 0.2f;
constexpr float ClosedScale = 0.3f;

inline engine::Tween ScaleIn(engine::Transform& view, std::function<void()> done) {
  return engine::DOScale(view, engine::Vector3(1, 1, 1), OpeningDuration)
      .SetEase(engine::Ease::OutBack)
      .OnComplete(std::move(done));
}

inline engine::Tween ScaleOut(engine::Transform& view, std::function<void()> done) {
  return engine::DOScale(view, ClosedScale, ClosingDuration)
      .SetEase(engine::Ease::InBack)
      .OnComplete(std::move(done));
}

}  // namespace framework::ViewAnimation
