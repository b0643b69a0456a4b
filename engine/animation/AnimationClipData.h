#pragma once
// AnimationClipData: an animation clip as authored (resources/Animation/Clips/<name>.json).
//
//   {"name": "Crouch", "length": 1.2, "loop": false, "interpolation": "Linear",
//    "curves": [{"bone": "Hips", "position": [{"time": 0, "value": [0, 0, 0]}],
//                "rotation": [{"time": 0, "euler": [0, 0, 0]}]},
//               {"bone": "LeftUpperArm", "rotation": [{"time": 0.5, "quaternion": [0, 0, 0, 1]}]}]}
//
// Rules:
// - "bone" is a humanoid bone name (HumanTrait); only "Hips" may have "position" keys (the
//   root translation, an offset from the skeleton's default hips position).
// - A rotation key holds either "euler" (degrees, Unity's Z-X-Y order) or "quaternion"
//   ([x, y, z, w]); rotations are relative to each skeleton's default pose.
// - Key times are seconds in [0, length], strictly increasing; "interpolation" is "Linear" or
//   "Hermite". AnimationClip::FromData checks all of this.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ClipRotationKey {
  float time = 0;
  std::optional<std::vector<float>> euler;
  std::optional<std::vector<float>> quaternion;
  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("euler", euler);
    v("quaternion", quaternion);
  }
};

struct ClipPositionKey {
  float time = 0;
  std::vector<float> value;
  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("value", value);
  }
};

struct ClipCurve {
  std::string bone;
  std::vector<ClipRotationKey> rotation;
  std::vector<ClipPositionKey> position;
  template <class V>
  void Fields(V& v) {
    v("bone", bone);
    v("rotation", rotation);
    v("position", position);
  }
};

struct AnimationClipData {
  std::string name;
  float length = 0;
  bool loop = false;
  std::string interpolation = "Linear";
  std::vector<ClipCurve> curves;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("length", length);
    v("loop", loop);
    v("interpolation", interpolation);
    v("curves", curves);
  }
};

}  // namespace engine
