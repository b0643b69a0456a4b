/*
 * Builds the Transform tweens by filling in records held by the TweenManager; nothing here moves a
 * transform. Each shortcut picks a TweenKind and packs its end value into a Vector4, then goes
 * through Make, either directly or by way of MakePath, MakeJump or MakeWobble, which add what
 * their kinds need to the Extra record. Those three write only after Make has returned an active
 * tween, so with no manager the caller simply gets an empty handle.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenFlags.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRender.h"

namespace engine {
namespace {

// A tween of `kind` on `target` ending at `end`.
Tween Make(Transform& target, TweenKind kind, Vector4 end, float duration, uint8_t mode = 0,
           bool snapping = false) {
  TweenManager* manager = TweenManager::current();
  if (!manager)
    return Tween();
  Tween tween = manager->Create(kind, duration, &target, &target);
  manager->ExtraOf(tween).end = end;
  // mode means different things by kind: the axis index (0 for X, 1 for Y, 2 for Z) for the axis
  // kinds, the RotateMode for Rotate and LocalRotate, and 0 for the rest.
  if (tween_detail::Core* core = manager->Find(tween))
    core->mode = mode;
  if (snapping)
    tween.SetSnapping(true);
  return tween;
}

Tween MakePath(Transform& target, TweenKind kind, std::vector<Vector3> waypoints, float duration,
               PathType type) {
  Tween tween = Make(target, kind, Vector4(0.0f), duration);
  // Make may have returned an empty handle, which has no Extra record to fill, so the tween is
  // tested before ExtraOf is called.
  if (TweenManager* manager = TweenManager::currentIfMade(); manager && tween.IsActive()) {
    tween_detail::Extra& extra = manager->ExtraOf(tween);
    // The points are copied into the record, so the tween does not depend on the caller's list.
    // The route lives here and not in end, which MakePath leaves at zero.
    extra.path.assign(waypoints.begin(), waypoints.end());
    extra.pathType = uint8_t(type);
  }
  return tween;
}

Tween MakeJump(Transform& target, TweenKind kind, Vector3 end, float power, int jumps,
               float duration, bool snapping) {
  Tween tween = Make(target, kind, Vector4(end, 0), duration, 0, snapping);
  if (TweenManager* manager = TweenManager::currentIfMade(); manager && tween.IsActive()) {
    tween_detail::Extra& extra = manager->ExtraOf(tween);
    extra.jumpPower = power;
    // points holds the number of hops for a jump, and 0 or a negative count becomes one hop.
    // MakeWobble uses the same field for its own point count.
    extra.points = std::max(1, jumps);
  }
  return tween;
}

// Shakes and punches: `randomness` doubles as a punch's elasticity.
Tween MakeWobble(Transform& target, TweenKind kind, float duration, Vector3 strength, int vibrato,
                 float randomness, bool fadeOut, bool snapping) {
  Tween tween = Make(target, kind, Vector4(0.0f), duration, 0, snapping);
  if (TweenManager* manager = TweenManager::currentIfMade(); manager && tween.IsActive()) {
    tween_detail::Extra& extra = manager->ExtraOf(tween);
    extra.strength = strength;
    extra.randomness = randomness;
    extra.fadeOut = fadeOut;
    // The product is cut to a whole number before the lower bound applies: vibrato 10 over 1
    // second gives 10 points, while over 0.15 seconds 1.5 becomes 1 and is raised to 2. The count
    // is fixed here from the duration passed in.
    extra.points = std::max(2, int(float(vibrato) * duration));
    // One number is drawn for each active wobble, punches included, so adding or removing a punch
    // shifts the later results of the shared Random.
    extra.seed = Random::NextUInt();
  }
  return tween;
}

}  // namespace

Tween DOMove(Transform& target, Vector3 endValue, float duration, bool snapping) {
  return Make(target, TweenKind::Position, Vector4(endValue, 0), duration, 0, snapping);
}
Tween DOMoveX(Transform& target, float endValue, float duration, bool snapping) {
  return Make(target, TweenKind::PositionAxis, Vector4(endValue, 0, 0, 0), duration, 0, snapping);
}
// A single coordinate always travels in the first component, whichever axis it is for; the mode
// argument picks the axis. DOMoveY to 5 stores (5, 0, 0, 0) with mode 1.
Tween DOMoveY(Transform& target, float endValue, float duration, bool snapping) {
  return Make(target, TweenKind::PositionAxis, Vector4(endValue, 0, 0, 0), duration, 1, snapping);
}
Tween DOMoveZ(Transform& target, float endValue, float duration, bool snapping) {
  return Make(target, TweenKind::PositionAxis, Vector4(endValue, 0, 0, 0), duration, 2, snapping);
}
Tween DOLocalMove(Transform& target, Vector3 endValue, float duration, bool snapping) {
  return Make(target, TweenKind::LocalPosition, Vector4(endValue, 0), duration, 0, snapping);
}
Tween DOLocalMoveX(Transform& target, float endValue, float duration, bool snapping) {
  return Make(target, TweenKind::LocalPositionAxis, Vector4(endValue, 0, 0, 0), duration, 0,
              snapping);
}
Tween DOLocalMoveY(Transform& target, float endValue, float duration, bool snapping) {
  return Make(target, TweenKind::LocalPositionAxis, Vector4(endValue, 0, 0, 0), duration, 1,
              snapping);
}
Tween DOLocalMoveZ(Transform& target, float endValue, float duration, bool snapping) {
  return Make(target, TweenKind::LocalPositionAxis, Vector4(endValue, 0, 0, 0), duration, 2,
              snapping);
}

// The Euler angles fill the first three components and the RotateMode is stored as its number,
// Fast being 0 and LocalAxisAdd 3, so reordering that enum changes the stored values.
Tween DORotate(Transform& target, Vector3 endValue, float duration, RotateMode mode) {
  return Make(target, TweenKind::Rotate, Vector4(endValue, 0), duration, uint8_t(mode));
}
Tween DOLocalRotate(Transform& target, Vector3 endValue, float duration, RotateMode mode) {
  return Make(target, TweenKind::LocalRotate, Vector4(endValue, 0), duration, uint8_t(mode));
}
// There is no RotateMode here, as a quaternion describes an orientation and cannot tell a full
// turn from none. Its four parts take up the whole Vector4 through Pack.
Tween DORotateQuaternion(Transform& target, Quaternion endValue, float duration) {
  return Make(target, TweenKind::RotateQuaternion, tween_render::Pack(endValue), duration);
}
Tween DOLocalRotateQuaternion(Transform& target, Quaternion endValue, float duration) {
  return Make(target, TweenKind::LocalRotateQuaternion, tween_render::Pack(endValue), duration);
}

Tween DOScale(Transform& target, Vector3 endValue, float duration) {
  return Make(target, TweenKind::Scale, Vector4(endValue, 0), duration);
}
Tween DOScale(Transform& target, float endValue, float duration) {
  // The explicit Vector3 selects the other overload; passing the float on would make this function
  // call itself without end.
  return DOScale(target, Vector3(endValue), duration);
}
Tween DOScaleX(Transform& target, float endValue, float duration) {
  return Make(target, TweenKind::ScaleAxis, Vector4(endValue, 0, 0, 0), duration, 0);
}
Tween DOScaleY(Transform& target, float endValue, float duration) {
  return Make(target, TweenKind::ScaleAxis, Vector4(endValue, 0, 0, 0), duration, 1);
}
Tween DOScaleZ(Transform& target, float endValue, float duration) {
  return Make(target, TweenKind::ScaleAxis, Vector4(endValue, 0, 0, 0), duration, 2);
}

Tween DOPath(Transform& target, std::vector<Vector3> waypoints, float duration, PathType pathType,
             PathMode, int) {
  // The list is moved down to MakePath, which makes the one lasting copy. DOPath and DOLocalPath
  // differ only in their kind.
  return MakePath(target, TweenKind::Path, std::move(waypoints), duration, pathType);
}
Tween DOLocalPath(Transform& target, std::vector<Vector3> waypoints, float duration,
                  PathType pathType, PathMode, int) {
  return MakePath(target, TweenKind::LocalPath, std::move(waypoints), duration, pathType);
}

Tween DOJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration,
             bool snapping) {
  return MakeJump(target, TweenKind::Jump, endValue, jumpPower, numJumps, duration, snapping);
}
Tween DOLocalJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps,
                  float duration, bool snapping) {
  return MakeJump(target, TweenKind::LocalJump, endValue, jumpPower, numJumps, duration, snapping);
}

Tween DOShakePosition(Transform& target, float duration, float strength, int vibrato,
                      float randomness, bool snapping, bool fadeOut) {
  // One strength is spread over all three axes, and the Vector3 overload does the clamping, so
  // both forms follow the same limits.
  return DOShakePosition(target, duration, Vector3(strength), vibrato, randomness, snapping,
                         fadeOut);
}
Tween DOShakePosition(Transform& target, float duration, Vector3 strength, int vibrato,
                      float randomness, bool snapping, bool fadeOut) {
  // MakeWobble takes fadeOut before snapping, the reverse of this function's own order. Both are
  // bool, so a swap would compile without complaint. Randomness is an angle here and is held to
  // 0..180, so 200 becomes 180.
  return MakeWobble(target, TweenKind::ShakePosition, duration, strength, vibrato,
                    std::clamp(randomness, 0.0f, 180.0f), fadeOut, snapping);
}
Tween DOShakeRotation(Transform& target, float duration, float strength, int vibrato,
                      float randomness, bool fadeOut) {
  return DOShakeRotation(target, duration, Vector3(strength), vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Transform& target, float duration, Vector3 strength, int vibrato,
                      float randomness, bool fadeOut) {
  // Rotation shakes offer no snapping, so false is passed for it.
  return MakeWobble(target, TweenKind::ShakeRotation, duration, strength, vibrato,
                    std::clamp(randomness, 0.0f, 180.0f), fadeOut, false);
}
Tween DOShakeScale(Transform& target, float duration, float strength, int vibrato, float randomness,
                   bool fadeOut) {
  return DOShakeScale(target, duration, Vector3(strength), vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Transform& target, float duration, Vector3 strength, int vibrato,
                   float randomness, bool fadeOut) {
  return MakeWobble(target, TweenKind::ShakeScale, duration, strength, vibrato,
                    std::clamp(randomness, 0.0f, 180.0f), fadeOut, false);
}

Tween DOPunchPosition(Transform& target, Vector3 punch, float duration, int vibrato,
                      float elasticity, bool snapping) {
  // Elasticity travels in the randomness argument and is passed as given, without the shakes'
  // clamp, because it is not an angle. Punches always set fadeOut, which their callers cannot turn
  // off.
  return MakeWobble(target, TweenKind::PunchPosition, duration, punch, vibrato, elasticity, true,
                    snapping);
}
Tween DOPunchScale(Transform& target, Vector3 punch, float duration, int vibrato,
                   float elasticity) {
  return MakeWobble(target, TweenKind::PunchScale, duration, punch, vibrato, elasticity, true,
                    false);
}
Tween DOPunchRotation(Transform& target, Vector3 punch, float duration, int vibrato,
                      float elasticity) {
  // The punch vector takes the place of a shake's strength, so the kind is what tells the two
  // apart in the stored record.
  return MakeWobble(target, TweenKind::PunchRotation, duration, punch, vibrato, elasticity, true,
                    false);
}

}  // namespace engine
