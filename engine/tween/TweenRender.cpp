#include "engine/tween/TweenRender.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/EaseManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenAdapter.h"
#include "engine/tween/TweenFlags.h"

namespace engine::tween_render {
namespace {

using tween_detail::AnyAccessor;
using tween_detail::Core;
using tween_detail::Extra;
using namespace tween_detail::flags;

// The cast is unchecked: the kind must be one that writes a Transform, and the caller must know
// that the subject is still alive.
Transform& TransformOf(const Core& core) {
  return *static_cast<Transform*>(core.subject);
}

// The V4 overloads widen a value to Vector4 with zeros in the unused components, so these add
// nothing to the length of a change when a speed is turned into a duration.
Vector4 V4(const Vector2& v) {
  return Vector4(v, 0, 0);
}
Vector4 V4(const Vector3& v) {
  return Vector4(v, 0);
}
Vector4 V4(const Color& c) {
  return Vector4(c.r, c.g, c.b, c.a);
}
Vector4 V4(float f) {
  return Vector4(f, 0, 0, 0);
}
Vector4 V4(int i) {
  return Vector4(float(i), 0, 0, 0);
}
Vector4 V4(const Vector4& v) {
  return v;
}

// Yields zero when the accessor holds another type or has no getter, so the tween then starts from
// 0.
template <class T>
Vector4 ReadAccessor(const AnyAccessor& access) {
  const auto* accessor = std::get_if<tween_detail::Accessor<T>>(&access);
  return accessor && accessor->getter ? V4(accessor->getter()) : Vector4(0.0f);
}

template <class T>
void Set(AnyAccessor& access, const T& value) {
  auto* accessor = std::get_if<tween_detail::Accessor<T>>(&access);
  if (accessor && accessor->setter)
    accessor->setter(value);
}

const TweenAdapter* AdapterIn(const AnyAccessor& access) {
  const auto* adapter = std::get_if<const TweenAdapter*>(&access);
  return adapter ? *adapter : nullptr;
}

// Kinds whose setter moved to the sink pool at start.
template <class T>
void Sink(const Core& core, const T& value) {
  // The sink is a bare void*, so T must be exactly the type that the kind's setter was stored
  // with; nothing here can detect a mismatch.
  if (core.sink)
    (*static_cast<std::function<void(T)>*>(core.sink))(value);
}

bool Rotation(TweenKind kind) {
  return kind == TweenKind::Rotate || kind == TweenKind::LocalRotate;
}
// Decides which space ReadPosition, WritePosition and the rotation pair use. Shakes and punches
// are not listed because they address the local values directly.
bool Local(TweenKind kind) {
  switch (kind) {
    case TweenKind::LocalPosition:
    case TweenKind::LocalPositionAxis:
    case TweenKind::LocalRotate:
    case TweenKind::LocalRotateQuaternion:
    case TweenKind::LocalPath:
    case TweenKind::LocalJump:
      return true;
    default:
      return false;
  }
}

Vector3 ReadPosition(const Core& core) {
  return Local(core.kind) ? TransformOf(core).localPosition() : TransformOf(core).position();
}
void WritePosition(const Core& core, const Vector3& p) {
  if (Local(core.kind))
    TransformOf(core).SetLocalPosition(p);
  else
    TransformOf(core).SetPosition(p);
}
Quaternion ReadRotation(const Core& core) {
  return Local(core.kind) ? TransformOf(core).localRotation() : TransformOf(core).rotation();
}
void WriteRotation(const Core& core, const Quaternion& q) {
  if (Local(core.kind))
    TransformOf(core).SetLocalRotation(q);
  else
    TransformOf(core).SetRotation(q);
}

Vector4 Snap(const Core& core, Vector4 v) {
  if (core.flags & kSnapping)
    v = glm::round(v);
  return v;
}

float Eased(const Core& core, const Extra& extra, float t) {
  // The curve is handed over only when its flag is set; otherwise the ease, with its overshoot and
  // period, decides alone. An overshooting ease may return values outside 0 to 1.
  return EaseManager::Evaluate(core.ease, (core.flags & kCurve) ? &extra.curve : nullptr, t,
                               core.overshoot, core.period);
}

// A reproducible number in [0, 1) for point `i`, axis `axis` of a shake.
float Noise(uint32_t seed, int i, int axis) {
  // Seed, point and axis go into separate bit ranges (the axis in the low 4 bits), so neighbouring
  // points and axes start from different keys before the mixing rounds scatter them.
  uint64_t z = (uint64_t(seed) << 32) ^ (uint64_t(uint32_t(i)) << 4) ^ uint64_t(axis);
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 24 bits, which a float holds exactly, so the quotient can't round up to 1.
  return float(z >> 40) / float(1u << 24);
}

bool Shake(TweenKind kind) {
  return kind == TweenKind::ShakePosition || kind == TweenKind::ShakeRotation ||
         kind == TweenKind::ShakeScale;
}

// Offset of point i of a shake or punch of n stretches; points 0 and n are the start value.
Vector3 Point(const Core& core, const Extra& extra, int i) {
  const int n = extra.points;
  // Zero offset at both ends makes the target leave from and return to its start value. With n of
  // 0 or 1 there is no point in between, so nothing moves.
  if (i <= 0 || i >= n)
    return Vector3(0.0f);
  // Fades linearly over the points: with n = 4 the factors are 0.75, 0.5 and 0.25 for points 1 to
  // 3.
  const float decay = extra.fadeOut ? float(n - i) / float(n) : 1.0f;
  if (Shake(core.kind)) {
    Vector3 offset;
    for (int axis = 0; axis < 3; ++axis) {
      // A clean back-and-forth (180 degrees per point) strayed from by up to `randomness`.
      const float stray = (Noise(extra.seed, i, axis) * 2 - 1) * extra.randomness;
      const float degrees = 180.0f * float(i) + stray;
      offset[axis] = std::cos(degrees * Mathf::Deg2Rad) * extra.strength[axis] * decay;
    }
    return offset;
  }
  const float elasticity = Mathf::Clamp01(extra.randomness);
  // The first punch point gets the full strength, without decay. With n = 4, elasticity 0.5 and
  // fade-out, the points are 0, 1, -0.25, 0.25 and 0 times the strength.
  if (i == 1)
    return extra.strength;
  return (i % 2 == 0 ? -elasticity : 1.0f) * decay * extra.strength;
}

// Finds the stretch that t falls in and eases inside that stretch, not over the whole tween. With
// n = 4 and t = 0.375, f is 1.5: halfway in time from point 1 to point 2.
Vector3 ShakeOffset(const Core& core, const Extra& extra, float t) {
  const int n = extra.points;
  const float f = Mathf::Clamp01(t) * float(n);
  // At t = 1, f equals n; the cap keeps the last stretch, so the motion ends on point n instead of
  // running past it.
  const int stretch = std::min(int(f), n - 1);
  const float w = Eased(core, extra, f - float(stretch));
  const Vector3 a = Point(core, extra, stretch);
  const Vector3 b = Point(core, extra, stretch + 1);
  return a + (b - a) * w;
}

// Puts the current position in front of the waypoints, so the path is never empty afterwards; each
// call inserts another point. The lengths are running sums of straight segments: (0,0,0), (3,0,0),
// (3,4,0) give 0, 3, 7.
void CapturePath(Core& core, Extra& extra) {
  extra.path.insert(extra.path.begin(), ReadPosition(core));
  extra.pathLengths.assign(extra.path.size(), 0.0f);
  for (size_t i = 1; i < extra.path.size(); ++i)
    extra.pathLengths[i] =
        extra.pathLengths[i - 1] + glm::length(extra.path[i] - extra.path[i - 1]);
}

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                   float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Maps progress to a distance, then to a segment and a place in it. With lengths 0, 3, 7 and p =
// 0.5 the distance is 3.5, so i = 2 and local = 0.125. Clamping p holds overshooting eases at the
// path's ends.
Vector3 PathPoint(const Extra& extra, float p) {
  const auto& points = extra.path;
  if (points.size() == 1)
    return points[0];
  const float total = extra.pathLengths.back();
  const float distance = Mathf::Clamp01(p) * total;
  size_t i = 1;
  while (i + 1 < points.size() && extra.pathLengths[i] < distance)
    ++i;
  const float span = extra.pathLengths[i] - extra.pathLengths[i - 1];
  // Two equal waypoints give a span of 0; taking 1 avoids the division and lands on the segment's
  // end.
  const float local = span > 0 ? (distance - extra.pathLengths[i - 1]) / span : 1.0f;
  if (extra.pathType == uint8_t(PathType::CatmullRom)) {
    // The first and last segments lack an outer neighbour, so their own end point is used twice.
    const Vector3& p0 = points[i >= 2 ? i - 2 : 0];
    const Vector3& p3 = points[i + 1 < points.size() ? i + 1 : i];
    return CatmullRom(p0, points[i - 1], points[i], p3, local);
  }
  return points[i - 1] + (points[i] - points[i - 1]) * local;
}

float OutQuad(float t) {
  return -t * (t - 2);
}

}  // namespace

// Stores w last, while the Quaternion constructor takes it first. Pack and Unpack must stay mirror
// images, since from and change carry rotations between Capture and Apply in this layout.
Vector4 Pack(const Quaternion& q) {
  return Vector4(q.x, q.y, q.z, q.w);
}
Quaternion Unpack(const Vector4& v) {
  return Quaternion(v.w, v.x, v.y, v.z);
}

void Capture(Core& core, Extra& extra, AnyAccessor& access) {
  const bool relative = core.flags & kRelative;
  Vector4 from(0.0f);
  Vector4 end = extra.end;
  float distance = -1;  // -1: the length of the change
  switch (core.kind) {
    case TweenKind::Float:
      from = ReadAccessor<float>(access);
      break;
    case TweenKind::Int:
      from = ReadAccessor<int>(access);
      break;
    case TweenKind::Vector2:
      from = ReadAccessor<Vector2>(access);
      break;
    case TweenKind::Vector3:
      from = ReadAccessor<Vector3>(access);
      break;
    case TweenKind::Vector4:
      from = ReadAccessor<Vector4>(access);
      break;
    case TweenKind::Color:
      from = ReadAccessor<Color>(access);
      break;
    case TweenKind::VirtualFloat:
      from = core.from;
      break;
    case TweenKind::Interval:
    case TweenKind::Sequence:
      return;
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::Jump:
    case TweenKind::LocalJump:
      from = V4(ReadPosition(core));
      break;
    case TweenKind::PositionAxis:
      from = V4(TransformOf(core).position()[core.mode]);
      break;
    case TweenKind::LocalPositionAxis:
      from = V4(TransformOf(core).localPosition()[core.mode]);
      break;
    case TweenKind::Scale:
    case TweenKind::ShakeScale:
    case TweenKind::PunchScale:
      from = V4(TransformOf(core).localScale());
      break;
    case TweenKind::ScaleAxis:
      from = V4(TransformOf(core).localScale()[core.mode]);
      break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      const auto mode = RotateMode(core.mode);
      if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
        core.from = Pack(ReadRotation(core));
        core.change = end;
        distance = glm::length(Vector3(end));
        break;
      }
      const Vector3 start = Quat::ToEuler(ReadRotation(core));
      const Vector3 target = relative ? start + Vector3(end) : Vector3(end);
      Vector3 change = target - start;
      if (mode == RotateMode::Fast)
        for (int axis = 0; axis < 3; ++axis)
          change[axis] = Mathf::DeltaAngle(start[axis], target[axis]);
      core.from = V4(start);
      core.change = V4(change);
      distance = glm::length(change);
      break;
    }
    case TweenKind::RotateQuaternion:
    case TweenKind::LocalRotateQuaternion: {
      const Quaternion start = ReadRotation(core);
      Quaternion target = Unpack(end);
      if (relative)
        target = start * target;
      core.from = Pack(start);
      core.change = Pack(target);
      distance = Quat::Angle(start, target);
      break;
    }
    case TweenKind::Path:
    case TweenKind::LocalPath:
      CapturePath(core, extra);
      distance = extra.pathLengths.back();
      break;
    case TweenKind::ShakePosition:
    case TweenKind::PunchPosition:
      from = V4(TransformOf(core).localPosition());
      break;
    case TweenKind::ShakeRotation:
    case TweenKind::PunchRotation:
      core.from = Pack(TransformOf(core).localRotation());
      distance = 0;
      break;
    case TweenKind::Adapted:
      if (const TweenAdapter* adapter = AdapterIn(access))
        from = adapter->read(core.subject);
      break;
  }
  if (!Rotation(core.kind) && core.kind != TweenKind::RotateQuaternion &&
      core.kind != TweenKind::LocalRotateQuaternion && core.kind != TweenKind::ShakeRotation &&
      core.kind != TweenKind::PunchRotation) {
    core.from = from;
    core.change = relative ? end : end - from;
  }
  if (Shake(core.kind) || core.kind == TweenKind::PunchPosition ||
      core.kind == TweenKind::PunchScale || core.kind == TweenKind::PunchRotation)
    distance = 0;
  if (core.flags & kSpeedBased) {
    const float length = distance >= 0 ? distance : glm::length(core.change);
    const double speed = extra.givenDuration;
    core.duration = speed > 0 ? TweenManager::Seconds(float(double(length) / speed)) : 0;
  }
}

void Apply(Core& core, Extra& extra, AnyAccessor& access, int loop, float t) {
  switch (core.kind) {
    case TweenKind::ShakePosition:
    case TweenKind::PunchPosition:
      TransformOf(core).SetLocalPosition(
          Vector3(Snap(core, core.from + V4(ShakeOffset(core, extra, t)))));
      return;
    case TweenKind::ShakeScale:
    case TweenKind::PunchScale:
      TransformOf(core).SetLocalScale(Vector3(core.from) + ShakeOffset(core, extra, t));
      return;
    case TweenKind::ShakeRotation:
    case TweenKind::PunchRotation:
      TransformOf(core).SetLocalRotation(Unpack(core.from) *
                                         Quat::Euler(ShakeOffset(core, extra, t)));
      return;
    default:
      break;
  }
  const float e = Eased(core, extra, t);
  const float amount = core.loopType == LoopType::Incremental ? float(loop) + e : e;
  const Vector4 v = core.from + core.change * amount;
  switch (core.kind) {
    case TweenKind::Float:
      Sink<float>(core, Snap(core, v).x);
      return;
    case TweenKind::Int:
      Set<int>(access, int(std::lround(v.x)));
      return;
    case TweenKind::Vector2:
      Sink<Vector2>(core, Vector2(Snap(core, v)));
      return;
    case TweenKind::Vector3:
      Sink<Vector3>(core, Vector3(Snap(core, v)));
      return;
    case TweenKind::Vector4:
      Sink<Vector4>(core, Snap(core, v));
      return;
    case TweenKind::Color:
      Sink<Color>(core, Color(v.x, v.y, v.z, v.w));
      return;
    case TweenKind::VirtualFloat:
      if (auto* update = std::get_if<std::function<void(float)>>(&access); update && *update)
        (*update)(v.x);
      return;
    case TweenKind::Position:
    case TweenKind::LocalPosition:
      WritePosition(core, Vector3(Snap(core, v)));
      return;
    case TweenKind::PositionAxis:
    case TweenKind::LocalPositionAxis: {
      Vector3 p = ReadPosition(core);
      p[core.mode] = Snap(core, v).x;
      WritePosition(core, p);
      return;
    }
    case TweenKind::Scale:
      TransformOf(core).SetLocalScale(Vector3(Snap(core, v)));
      return;
    case TweenKind::ScaleAxis: {
      Vector3 s = TransformOf(core).localScale();
      s[core.mode] = Snap(core, v).x;
      TransformOf(core).SetLocalScale(s);
      return;
    }
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      const auto mode = RotateMode(core.mode);
      if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
        const Quaternion turn = Quat::Euler(Vector3(core.change) * amount);
        const Quaternion start = Unpack(core.from);
        WriteRotation(core, mode == RotateMode::WorldAxisAdd ? turn * start : start * turn);
      } else {
        WriteRotation(core, Quat::Euler(Vector3(v)));
      }
      return;
    }
    case TweenKind::RotateQuaternion:
    case TweenKind::LocalRotateQuaternion: {
      const Quaternion a = Unpack(core.from);
      Quaternion b = Unpack(core.change);
      if (glm::dot(a, b) < 0)
        b = -b;
      WriteRotation(core, glm::normalize(glm::slerp(a, b, e)));
      return;
    }
    case TweenKind::Path:
    case TweenKind::LocalPath:
      WritePosition(core, Vector3(Snap(core, V4(PathPoint(extra, e)))));
      return;
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      Vector3 p = Vector3(v);
      const float hops = e * float(extra.points);
      const float within = hops - std::floor(hops);
      const float rise = within < 0.5f ? OutQuad(within * 2) : OutQuad((1 - within) * 2);
      if (e < 1)
        p.y += extra.jumpPower * rise;
      WritePosition(core, Vector3(Snap(core, V4(p))));
      return;
    }
    case TweenKind::Adapted:
      if (const TweenAdapter* adapter = AdapterIn(access))
        adapter->write(core.subject, adapter->snaps ? Snap(core, v) : v);
      return;
    default:
      return;
  }
}

}  // namespace engine::tween_render
