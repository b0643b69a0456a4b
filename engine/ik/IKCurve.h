#pragma once
// IKCurve: a small authored curve (keys with tangents) for interaction weights over time.
//
// Rules:
// - Evaluated as Unity's curves are: cubic Hermite between neighbouring keys, clamped to the first
//   and last value outside them; an empty curve reads 0, one key reads its value.
// - Tangents are slopes (value per second); 0 gives an ease in and out, an infinite one a step.
//   Linear() sets tangents so that the curve runs straight between its points.
// - Keys are kept in time order (loading sorts them; AddKey inserts, replacing an equal time).
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace engine {

struct IKCurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  void Fields(FieldVisitor& f);
};

class IKCurve {
 public:
  IKCurve() = default;
  IKCurve(std::initializer_list<IKCurveKey> keys);
  // Straight segments through (time, value) points.
  static IKCurve Linear(std::initializer_list<std::pair<float, float>> points);

  float Evaluate(float time) const;
  void AddKey(const IKCurveKey& key);
  const std::vector<IKCurveKey>& keys() const { return _keys; }
  // The last key's time; 0 when empty.
  float duration() const { return _keys.empty() ? 0.0f : _keys.back().time; }

  void Fields(FieldVisitor& f) { f("keys", _keys); }
  void OnAfterDeserialize() { Sort(); }

 private:
  void Sort();
  std::vector<IKCurveKey> _keys;
};

}  // namespace engine
