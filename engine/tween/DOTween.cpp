/*
 * Turns tween requests into calls on the current TweenManager and keeps no state of its own. The
 * makers first create a bare tween, then fill in its accessor, its end value and, where needed,
 * its core through the handle. The kill, complete and query calls ask currentIfMade instead. With
 * no manager, makers return a default handle and the others report 0 or false or do nothing.
 */
#include "engine/tween/DOTween.h"

#include "engine/tween/EaseManager.h"
#include "engine/tween/TweenFlags.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// The end value of every T used here travels as a Vector4 with unused components at 0, so one
// field in the extra data serves all kinds. The getter is stored and not called here, so the start
// value is not yet read at this point.
template <class T>
Tween MakeTo(TweenKind kind, std::function<T()> getter, std::function<void(T)> setter, Vector4 end,
             float duration) {
  TweenManager* manager = TweenManager::current();
  if (!manager)
    return Tween();
  const Tween tween = manager->Create(kind, duration, nullptr, nullptr);
  manager->AccessorOf(tween) = tween_detail::Accessor<T>{std::move(getter), std::move(setter)};
  manager->ExtraOf(tween).end = end;
  return tween;
}

}  // namespace

Tween DOTween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                  float duration) {
  return MakeTo<float>(TweenKind::Float, std::move(getter), std::move(setter),
                       Vector4(endValue, 0, 0, 0), duration);
}
Tween DOTween::To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                  float duration) {
  return MakeTo<int>(TweenKind::Int, std::move(getter), std::move(setter),
                     Vector4(float(endValue), 0, 0, 0), duration);
}
Tween DOTween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                  Vector2 endValue, float duration) {
  return MakeTo<Vector2>(TweenKind::Vector2, std::move(getter), std::move(setter),
                         Vector4(endValue, 0, 0), duration);
}
Tween DOTween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  Vector3 endValue, float duration) {
  return MakeTo<Vector3>(TweenKind::Vector3, std::move(getter), std::move(setter),
                         Vector4(endValue, 0), duration);
}
Tween DOTween::To(std::function<Vector4()> getter, std::function<void(Vector4)> setter,
                  Vector4 endValue, float duration) {
  return MakeTo<Vector4>(TweenKind::Vector4, std::move(getter), std::move(setter), endValue,
                         duration);
}
Tween DOTween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                  float duration) {
  return MakeTo<Color>(TweenKind::Color, std::move(getter), std::move(setter),
                       Vector4(endValue.r, endValue.g, endValue.b, endValue.a), duration);
}

engine::Sequence DOTween::Sequence() {
  TweenManager* manager = TweenManager::current();
  // Plain Sequence would name this method inside the class, so the type needs its namespace.
  return manager ? manager->CreateSequence() : engine::Sequence();
}

int DOTween::Kill(const Object* target, bool complete) {
  TweenManager* manager = TweenManager::currentIfMade();
  // The null check matters: KillWhere with neither target nor id is how KillAll asks for
  // everything, so a null target must not get that far.
  return manager && target ? manager->KillWhere(target, nullptr, complete) : 0;
}

int DOTween::Kill(std::string_view id, bool complete) {
  TweenManager* manager = TweenManager::currentIfMade();
  if (!manager)
    return 0;
  // KillWhere takes a pointer to a std::string, so the view is copied into a local that lives
  // through the call.
  const std::string key(id);
  return manager->KillWhere(nullptr, &key, complete);
}

int DOTween::KillAll(bool complete) {
  TweenManager* manager = TweenManager::currentIfMade();
  return manager ? manager->KillWhere(nullptr, nullptr, complete) : 0;
}

int DOTween::Complete(const Object* target) {
  TweenManager* manager = TweenManager::currentIfMade();
  return manager && target ? manager->CompleteWhere(target) : 0;
}

bool DOTween::IsTweening(const Object* target) {
  TweenManager* manager = TweenManager::currentIfMade();
  return manager && target && manager->IsTweening(target);
}

int DOTween::TotalPlayingTweens() {
  TweenManager* manager = TweenManager::currentIfMade();
  return manager ? manager->TotalPlaying() : 0;
}

int DOTween::TotalActiveTweens() {
  TweenManager* manager = TweenManager::currentIfMade();
  return manager ? manager->TotalActive() : 0;
}

void DOTween::Clear() {
  if (TweenManager* manager = TweenManager::currentIfMade())
    manager->Clear();
}

Tween DOVirtual::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  TweenManager* manager = TweenManager::current();
  if (!manager)
    return Tween();
  // A delayed call is an interval as long as the delay. The callback goes into the extra data, and
  // the kCall bit is set in the core along with it.
  Tween tween = manager->Create(TweenKind::Interval, delay, nullptr, nullptr);
  manager->ExtraOf(tween).call = std::move(callback);
  if (tween_detail::Core* core = manager->Find(tween)) {
    core->callbacks |= tween_detail::flags::kCall;
    core->ease = Ease::Linear;
  }
  tween.SetUpdate(ignoreTimeScale);
  return tween;
}

Tween DOVirtual::Float(float from, float to, float duration,
                       std::function<void(float)> onVirtualUpdate) {
  TweenManager* manager = TweenManager::current();
  if (!manager)
    return Tween();
  const Tween tween = manager->Create(TweenKind::VirtualFloat, duration, nullptr, nullptr);
  // With no getter to supply a start value, the accessor is just the callback and the start is
  // written to the core here.
  manager->AccessorOf(tween) = std::move(onVirtualUpdate);
  manager->ExtraOf(tween).end = Vector4(to, 0, 0, 0);
  if (tween_detail::Core* core = manager->Find(tween))
    core->from = Vector4(from, 0, 0, 0);
  return tween;
}

float DOVirtual::EasedValue(float from, float to, float t, Ease ease) {
  // Not clamped: an eased value of 0.25 between 10 and 20 gives 12.5, and one of 1.1 overshoots to
  // 21.
  return from + (to - from) * EaseManager::Evaluate(ease, t);
}

}  // namespace engine
