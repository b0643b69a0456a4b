#pragma once
// AnimationCurve: an authored curve of keyframes with tangents, evaluated as Unity does (cubic
// Hermite between neighbouring keys, clamped before the first and after the last key).
//
// Rules:
// - Keys are kept sorted by time; AddKey of a time already present replaces that key.
// - An empty curve evaluates to 0; a single key to its value.
// - Tangents are slopes (value per unit time); an infinite tangent makes a step.
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0)
      : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Unity's EaseInOut: flat tangents at both ends.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  float Evaluate(float time) const;
  int AddKey(const Keyframe& key);  // index of the key
  const std::vector<Keyframe>& keys() const { return _keys; }
  int length() const { return int(_keys.size()); }

 private:
  void Sort();
  std::vector<Keyframe> _keys;
};

}  // namespace engine
