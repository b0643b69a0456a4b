/*
 * Turns authored clip data into checked curves and evaluates them at a given time. FromData
 * validates one curve after another and hands over the clip only when everything passed; errors
 * name the path of the offending field. Rotations are kept as unit 4-vectors with aligned signs,
 * so one Sample template can interpolate both positions and rotations, and SampleRotation adds
 * what quaternions need on top. Sampling repeats none of the checks: it relies on time and value
 * arrays of equal length and on strictly increasing times.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::string Field(const std::string& path) {
  return "field '" + path + "': ";
}

bool CheckTimes(const std::vector<float>& times, float length, const std::string& path,
                std::string& error) {
  for (size_t i = 0; i < times.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "].time";
    if (!(times[i] >= 0 && times[i] <= length)) {
      error = Field(at) + "the time must lie in [0, length]";
      return false;
    }
    if (i > 0 && !(times[i] > times[i - 1])) {
      error = Field(at) + "key times must increase";
      return false;
    }
  }
  return true;
}

// Brings both authored forms to one unit (x, y, z, w) vector, so later code need not know which
// was used.
bool ReadRotation(const ClipRotationKey& key, const std::string& path, Vector4& value,
                  std::string& error) {
  // Equal flags mean that both forms are present or neither is; each case is an error.
  if (key.euler.has_value() == key.quaternion.has_value()) {
    error = Field(path) + "a rotation key needs either 'euler' or 'quaternion'";
    return false;
  }
  if (key.euler) {
    if (key.euler->size() != 3) {
      error = Field(path + ".euler") + "expected 3 numbers";
      return false;
    }
    const Quaternion q = Quat::Euler((*key.euler)[0], (*key.euler)[1], (*key.euler)[2]);
    value = Vector4(q.x, q.y, q.z, q.w);
    return true;
  }
  const std::vector<float>& q = *key.quaternion;
  if (q.size() != 4) {
    error = Field(path + ".quaternion") + "expected 4 numbers";
    return false;
  }
  value = Vector4(q[0], q[1], q[2], q[3]);
  const float norm = glm::length(value);
  // Rejects zero, tiny, NaN and infinite lengths before the division below. A key of (0, 0, 0, 2)
  // has norm 2 and is stored as (0, 0, 0, 1).
  if (!(norm > 1e-6f) || !std::isfinite(norm)) {
    error = Field(path + ".quaternion") + "the quaternion has no length";
    return false;
  }
  value /= norm;
  return true;
}

// Fills `curve` as it goes, so after a failure it may hold some of the keys and the caller must
// drop it.
bool ReadCurve(const ClipCurve& authored, float length, const std::string& path,
               AnimationClip::BoneCurve& curve, std::string& error) {
  const std::optional<HumanBodyBones> bone = HumanTrait::BoneFromName(authored.bone);
  if (!bone) {
    error = Field(path + ".bone") + "'" + authored.bone + "' is not a human bone name";
    return false;
  }
  curve.bone = *bone;
  if (!authored.position.empty() && *bone != HumanBodyBones::Hips) {
    error = Field(path + ".position") + "only the Hips curve may move";
    return false;
  }
  for (size_t i = 0; i < authored.rotation.size(); ++i) {
    Vector4 value;
    if (!ReadRotation(authored.rotation[i], path + ".rotation[" + std::to_string(i) + "]", value,
                      error))
      return false;
    // q and -q are the same rotation, but blending components needs neighbours with matching
    // signs. The comparison uses the last stored key, already flipped if need be, so alignment
    // carries along the whole curve: after (0, 0, 0, 1), a key (0, 0, 0.6, -0.8) gives a dot
    // product of -0.8 and is stored as (0, 0, -0.6, 0.8).
    if (!curve.rotations.empty() && glm::dot(curve.rotations.back(), value) < 0)
      value = -value;  // the shorter way round
    curve.rotationTimes.push_back(authored.rotation[i].time);
    curve.rotations.push_back(value);
  }
  for (size_t i = 0; i < authored.position.size(); ++i) {
    const std::vector<float>& v = authored.position[i].value;
    if (v.size() != 3) {
      error = Field(path + ".position[" + std::to_string(i) + "].value") + "expected 3 numbers";
      return false;
    }
    curve.positionTimes.push_back(authored.position[i].time);
    curve.positions.emplace_back(v[0], v[1], v[2]);
  }
  return CheckTimes(curve.rotationTimes, length, path + ".rotation", error) &&
         CheckTimes(curve.positionTimes, length, path + ".position", error);
}

// Slope at key i: between its neighbours, flat at either end.
template <class T>
T Tangent(const std::vector<float>& times, const std::vector<T>& values, size_t i) {
  // The second test also covers a curve with a single key.
  if (i == 0 || i + 1 >= values.size())
    return T(0);
  // Value change per second across both neighbouring spans: times 0, 1, 3 with values 0, 2, 6 give
  // (6 - 0) / (3 - 0) = 2 at the middle key.
  return (values[i + 1] - values[i - 1]) / (times[i + 1] - times[i - 1]);
}

// Needs at least one key. `from` and `s` are written only when `time` lies strictly between the
// first and last key; when the result is clamped, `atKey` is true and they keep the caller's
// values.
template <class T>
T Sample(const std::vector<float>& times, const std::vector<T>& values, float time,
         AnimationClip::Interpolation interpolation, bool& atKey, size_t& from, float& s) {
  atKey = false;
  if (time <= times.front()) {
    atKey = true;
    return values.front();
  }
  if (time >= times.back()) {
    atKey = true;
    return values.back();
  }
  // Finds the first key later than `time`. The clamps above guarantee that it exists and is not
  // the first, so next - 1 is valid. With times 0, 0.5, 1 and time 0.5, next is 2, from is 1 and s
  // is 0.
  const size_t next = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  from = next - 1;
  const float span = times[next] - times[from];
  s = (time - times[from]) / span;
  if (interpolation == AnimationClip::Interpolation::Linear)
    return values[from] + (values[next] - values[from]) * s;
  const float s2 = s * s, s3 = s2 * s;
  // Cubic Hermite weights: at s = 0.5 the values weigh 0.5 each and the tangents 0.125 and -0.125.
  // Tangents are slopes per second while s runs from 0 to 1, hence the factor `span` below.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return values[from] * h00 + Tangent(times, values, from) * (h10 * span) + values[next] * h01 +
         Tangent(times, values, next) * (h11 * span);
}

// The quaternion constructor takes w first, while the vector stores it last. Normalising is needed
// because a blend of unit vectors is generally not of unit length.
Quaternion ToQuaternion(const Vector4& v) {
  return glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
}

}  // namespace

// Builds into a local clip and moves it out at the end, so `clip` is unchanged on failure.
bool AnimationClip::FromData(const AnimationClipData& data, AnimationClip& clip,
                             std::string& error) {
  AnimationClip made;
  made._name = data.name;
  if (!(data.length > 0) || !std::isfinite(data.length)) {
    error = Field("length") + "the length must be a positive number of seconds";
    return false;
  }
  made._length = data.length;
  made._loop = data.loop;
  if (data.interpolation == "Hermite") {
    made._interpolation = Interpolation::Hermite;
  } else if (data.interpolation != "Linear") {
    error = Field("interpolation") + "expected \"Linear\" or \"Hermite\", found \"" +
            data.interpolation + "\"";
    return false;
  }
  for (size_t i = 0; i < data.curves.size(); ++i) {
    BoneCurve curve;
    const std::string path = "curves[" + std::to_string(i) + "]";
    if (!ReadCurve(data.curves[i], made._length, path, curve, error))
      return false;
    // Looked up before the new curve is added, so only earlier curves can match. Curve returns the
    // first match, so a second curve for a bone would never be sampled through it.
    if (made.Curve(curve.bone)) {
      error = Field(path + ".bone") + "the bone " + data.curves[i].bone + " has two curves";
      return false;
    }
    made._curves.push_back(std::move(curve));
  }
  clip = std::move(made);
  return true;
}

// The pointer refers into the clip's own vector, so it must not outlive the clip or an assignment
// to it.
const AnimationClip::BoneCurve* AnimationClip::Curve(HumanBodyBones bone) const {
  for (const BoneCurve& curve : _curves)
    if (curve.bone == bone)
      return &curve;
  return nullptr;
}

Quaternion AnimationClip::SampleRotation(const BoneCurve& curve, float time) const {
  if (curve.rotations.empty())
    return Quat::Identity();
  bool atKey = false;
  size_t from = 0;
  float s = 0;
  const Vector4 blended =
      Sample(curve.rotationTimes, curve.rotations, time, _interpolation, atKey, from, s);
  // Hermite keeps the component blend and renormalises it. Linear uses Sample only to find the
  // segment and s, then slerps for a constant turning speed: from 0 to 90 degrees, s = 0.25 gives
  // 22.5.
  if (atKey || _interpolation == Interpolation::Hermite)
    return ToQuaternion(blended);
  return glm::slerp(ToQuaternion(curve.rotations[from]), ToQuaternion(curve.rotations[from + 1]),
                    s);
}

Vector3 AnimationClip::SamplePosition(const BoneCurve& curve, float time) const {
  if (curve.positions.empty())
    return Vector3(0);
  bool atKey = false;
  size_t from = 0;
  float s = 0;
  return Sample(curve.positionTimes, curve.positions, time, _interpolation, atKey, from, s);
}

// `position` is left untouched when the result is false.
bool AnimationClip::SampleRootPosition(float time, Vector3& position) const {
  const BoneCurve* hips = Curve(HumanBodyBones::Hips);
  if (!hips || hips->positions.empty())
    return false;
  position = SamplePosition(*hips, time);
  return true;
}

}  // namespace engine
