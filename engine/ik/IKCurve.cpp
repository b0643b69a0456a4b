/*
 * Builds and samples weight curves from keys kept in ascending time. Construction from keys and
 * loading both sort them, Linear sorts its points first and AddKey inserts in place; Evaluate
 * relies on that order for its binary search.
 */
#include "engine/ik/IKCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

void IKCurveKey::Fields(FieldVisitor& f) {
  f("time", time);
  f("value", value);
  f("inTangent", inTangent);
  f("outTangent", outTangent);
}

IKCurve::IKCurve(std::initializer_list<IKCurveKey> keys) : _keys(keys) {
  Sort();
}

IKCurve IKCurve::Linear(std::initializer_list<std::pair<float, float>> points) {
  std::vector<std::pair<float, float>> sorted(points);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  IKCurve curve;
  for (size_t i = 0; i < sorted.size(); ++i) {
    IKCurveKey key{sorted[i].first, sorted[i].second, 0, 0};
    // A slope is set only across a positive time step, so points at equal times do not divide by
    // zero. Points (0, 0) and (2, 1) give 0.5 on both facing sides, and time 1 then reads 0.5.
    if (i > 0 && sorted[i].first > sorted[i - 1].first)
      key.inTangent =
          (sorted[i].second - sorted[i - 1].second) / (sorted[i].first - sorted[i - 1].first);
    if (i + 1 < sorted.size() && sorted[i + 1].first > sorted[i].first)
      key.outTangent =
          (sorted[i + 1].second - sorted[i].second) / (sorted[i + 1].first - sorted[i].first);
    curve._keys.push_back(key);
  }
  return curve;
}

float IKCurve::Evaluate(float time) const {
  if (_keys.empty())
    return 0;
  if (time <= _keys.front().time)
    return _keys.front().value;
  if (time >= _keys.back().time)
    return _keys.back().value;
  // `time` lies strictly between the first and last key here, so `next` is neither begin nor end
  // and `next - 1` exists.
  const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const IKCurveKey& key) { return t < key.time; });
  const IKCurveKey& k1 = *next;
  const IKCurveKey& k0 = *(next - 1);
  const float span = k1.time - k0.time;
  if (span <= 0 || std::isinf(k0.outTangent) || std::isinf(k1.inTangent))
    return k0.value;
  const float s = (time - k0.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are per second, so `span` scales them to the segment. From (0, 0) to (1, 1) with flat
  // tangents, time 0.25 gives h01 = 0.15625 and reads that value.
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

void IKCurve::AddKey(const IKCurveKey& key) {
  auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                             [](const IKCurveKey& k, float t) { return k.time < t; });
  if (at != _keys.end() && at->time == key.time)
    *at = key;
  else
    _keys.insert(at, key);
}

void IKCurve::Sort() {
  std::stable_sort(_keys.begin(), _keys.end(),
                   [](const IKCurveKey& a, const IKCurveKey& b) { return a.time < b.time; });
}

}  // namespace engine
