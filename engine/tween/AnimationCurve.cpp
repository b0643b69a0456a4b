/*
 * Keeps keyframes in time order and blends between the two around a given time. The constructors
 * sort and AddKey inserts in place, because Evaluate finds its segment by binary search and needs
 * that order.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) {
  Sort();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  Sort();
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  // Equal times would divide by zero in the slope, so the curve becomes one key with the start
  // value.
  if (timeStart == timeEnd)
    return AnimationCurve({Keyframe(timeStart, valueStart)});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve(
      {Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd)
    return AnimationCurve({Keyframe(timeStart, valueStart)});
  return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

void AnimationCurve::Sort() {
  // Stable, so keys that share a time keep their given order; unlike AddKey, the constructors do
  // not merge them.
  std::stable_sort(_keys.begin(), _keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                             [](const Keyframe& k, float time) { return k.time < time; });
  if (at != _keys.end() && at->time == key.time) {
    *at = key;
  } else {
    at = _keys.insert(at, key);
  }
  return int(at - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty())
    return 0;
  if (time <= _keys.front().time)
    return _keys.front().value;
  if (time >= _keys.back().time)
    return _keys.back().value;
  auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // The search picks the first key after time, so a is at or before it and b strictly after: span
  // is not zero even when keys share a time.
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent))
    return a.value;  // a step
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit of time while s runs from 0 to 1, hence the factor span. Flat keys (0,
  // 0) and (2, 10) at time 0.5 give s = 0.25, h01 = 0.15625 and the value 1.5625.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
