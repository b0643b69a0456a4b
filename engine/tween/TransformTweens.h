#pragma once
// Transform shortcuts: tweens whose target is a Transform (DOTween's DOMove, DOScale...).
// Destroying the transform's object kills its tweens quietly.
//
// Rules:
// - World-space tweens (DOMove, DORotate, DOPath, DOJump) write position()/rotation(); Local ones
//   write localPosition()/localRotation(). Scale is always local.
// - Axis tweens (DOMoveX...) write one coordinate and keep the others as they are each frame.
// - Rotate modes: Fast takes the shortest way per axis (360 is no turn); FastBeyond360 goes the
//   whole way from the current Euler angles (360 is a full turn); WorldAxisAdd and LocalAxisAdd add
//   the given Euler turn about the world or local axes.
// - Shakes and punches move through vibrato x duration points (at least 2) around the start value
//   and end on it. A shake keeps each axis within its strength; randomness (0..180 degrees) is how
//   far each point strays from a clean back-and-forth; fadeOut shrinks points towards the end. The
//   ease (default OutQuad) applies to each stretch between points. Randomness comes from
//   engine::Random when the tween is made.
// - Paths start at the current position and pass every waypoint at constant speed; PathMode is
//   kept for callers and does not orient the transform; resolution is for CatmullRom only.
// - A jump moves towards the end on the tween's ease and hops numJumps times, each hop reaching
//   jumpPower above the straight line.
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
enum class PathType { Linear, CatmullRom };
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };

Tween DOMove(Transform& target, Vector3 endValue, float duration, bool snapping = false);
Tween DOMoveX(Transform& target, float endValue, float duration, bool snapping = false);
Tween DOMoveY(Transform& target, float endValue, float duration, bool snapping = false);
Tween DOMoveZ(Transform& target, float endValue, float duration, bool snapping = false);
Tween DOLocalMove(Transform& target, Vector3 endValue, float duration, bool snapping = false);
Tween DOLocalMoveX(Transform& target, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveY(Transform& target, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveZ(Transform& target, float endValue, float duration, bool snapping = false);

Tween DORotate(Transform& target, Vector3 endValue, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& target, Vector3 endValue, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform& target, Quaternion endValue, float duration);
Tween DOLocalRotateQuaternion(Transform& target, Quaternion endValue, float duration);

Tween DOScale(Transform& target, Vector3 endValue, float duration);
Tween DOScale(Transform& target, float endValue, float duration);
Tween DOScaleX(Transform& target, float endValue, float duration);
Tween DOScaleY(Transform& target, float endValue, float duration);
Tween DOScaleZ(Transform& target, float endValue, float duration);

Tween DOPath(Transform& target, std::vector<Vector3> waypoints, float duration,
             PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
             int resolution = 10);
Tween DOLocalPath(Transform& target, std::vector<Vector3> waypoints, float duration,
                  PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D,
                  int resolution = 10);

Tween DOJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration,
             bool snapping = false);
Tween DOLocalJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps,
                  float duration, bool snapping = false);

Tween DOShakePosition(Transform& target, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween DOShakeRotation(Transform& target, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeScale(Transform& target, float duration, float strength = 1, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
Tween DOShakeScale(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);

Tween DOPunchPosition(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1, bool snapping = false);
Tween DOPunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                   float elasticity = 1);
Tween DOPunchRotation(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1);

}  // namespace engine
