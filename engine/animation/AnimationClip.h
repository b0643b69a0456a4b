#pragma once
// AnimationClip: keyframed humanoid motion, checked and ready to sample.
//
// Rules:
// - Sampling clamps to the keys: before the first key the first value holds, after the last the
//   last. Linear rotations slerp; Hermite interpolates with smooth tangents (the slope between
//   the neighbouring keys, flat at the first and last key), quaternions renormalised.
// - Times are clip seconds; callers map state time to clip time (looping or clamped).
#include <string>
#include <vector>

#include "engine/animation/AnimationClipData.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/math/Math.h"

namespace engine {

class AnimationClip {
 public:
  enum class Interpolation { Linear, Hermite };

  struct BoneCurve {
    HumanBodyBones bone = HumanBodyBones::Hips;
    std::vector<float> rotationTimes;
    std::vector<Vector4> rotations;  // (x, y, z, w), signs aligned key to key
    std::vector<float> positionTimes;
    std::vector<Vector3> positions;
  };

  // Checks `data`; false with the place and problem in `error`
  // ("field 'curves[1].bone': 'Tail' is not a human bone name").
  [[nodiscard]] static bool FromData(const AnimationClipData& data, AnimationClip& clip,
                                     std::string& error);

  const std::string& name() const { return _name; }
  float length() const { return _length; }
  bool isLooping() const { return _loop; }
  Interpolation interpolation() const { return _interpolation; }
  const std::vector<BoneCurve>& curves() const { return _curves; }

  // The curve of `bone`; null when the clip does not animate it.
  const BoneCurve* Curve(HumanBodyBones bone) const;
  Quaternion SampleRotation(const BoneCurve& curve, float time) const;
  Vector3 SamplePosition(const BoneCurve& curve, float time) const;
  // The root (hips) translation at `time`; false when the clip has none.
  bool SampleRootPosition(float time, Vector3& position) const;

 private:
  std::string _name;
  float _length = 0;
  bool _loop = false;
  Interpolation _interpolation = Interpolation::Linear;
  std::vector<BoneCurve> _curves;
};

}  // namespace engine
