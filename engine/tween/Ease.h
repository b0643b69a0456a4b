#pragma once
// Ease: the easing curves a tween can follow (Robert Penner's set, DOTween's flash family, and an
// authored AnimationCurve through Ease::Custom).
//
// Rules:
// - Unset means "the default": OutQuad.
// - Back eases take an overshoot (default 1.70158); elastic eases an amplitude (default 1.70158)
//   and a period as a fraction of the tween's length (0 picks 0.3, or 0.45 for InOutElastic).
// - Flash eases take a whole number of flashes as their overshoot (truncated, at least 1) and a
//   period in [-1, 1] that weights the flashes towards the start (< 0) or the end (> 0).
// - Custom is set by SetEase(const AnimationCurve&); evaluating Custom without a curve is linear.
namespace engine {

enum class Ease {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  Custom
};

}  // namespace engine
