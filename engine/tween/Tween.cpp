/*
 * Turns calls on a Tween handle into changes of the pooled tween behind it. A handle holds only a
 * slot and a uid, so a call first goes through Resolve, which yields nothing when the current
 * engine has no manager or the manager no longer finds the tween; setters then just return the
 * handle and queries return false or 0. Settings go into the tween's Core and Extra, while control
 * calls such as Kill and Goto are passed on to TweenManager, which applies the rules for callbacks
 * and sequences.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/tween/EaseManager.h"
#include "engine/tween/TweenFlags.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

using namespace tween_detail::flags;

// Made afresh for each call and never stored, because the slot can be released and reused between
// calls. Testing core alone is enough: it is set only when there is a manager.
struct Live {
  TweenManager* manager = nullptr;
  tween_detail::Core* core = nullptr;
  explicit operator bool() const { return core != nullptr; }
};

// Goes through currentIfMade, so using a stale handle does not create a manager.
Live Resolve(const Tween& tween) {
  Live live;
  live.manager = TweenManager::currentIfMade();
  if (live.manager)
    live.core = live.manager->Find(tween);
  return live;
}

void SetFlag(tween_detail::Core& core, uint16_t flag, bool on) {
  core.flags = on ? uint16_t(core.flags | flag) : uint16_t(core.flags & ~flag);
}

// The bit in Core::callbacks mirrors whether the function is set, so TweenManager can pass over an
// unset callback without reading Extra. An empty function clears the bit.
void SetCallback(const Tween& tween, std::function<void()> tween_detail::Extra::*member,
                 uint16_t bit, std::function<void()> callback) {
  Live live = Resolve(tween);
  if (!live)
    return;
  // Read before the move, which leaves the source std::function in an unspecified state.
  const bool set = static_cast<bool>(callback);
  live.manager->ExtraOf(tween).*member = std::move(callback);
  live.core->callbacks =
      set ? uint16_t(live.core->callbacks | bit) : uint16_t(live.core->callbacks & ~bit);
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
  return SetEase(ease, EaseManager::kDefaultOvershoot, EaseManager::kDefaultPeriod);
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude) {
  return SetEase(ease, overshootOrAmplitude, EaseManager::kDefaultPeriod);
}

// The two shorter overloads end here. Clearing kCurve undoes an earlier curve, which would
// otherwise keep the tween off the quick path.
Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
  if (Live live = Resolve(*this)) {
    live.core->ease = ease == Ease::Unset ? Ease::OutQuad : ease;
    live.core->overshoot = amplitude;
    live.core->period = period;
    live.core->flags &= uint16_t(~kCurve);
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (Live live = Resolve(*this)) {
    live.manager->ExtraOf(*this).curve = curve;
    live.core->ease = Ease::Custom;
    live.core->flags |= kCurve;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Live live = Resolve(*this)) {
    if (live.core->flags & kStarted)
      return *this;
    live.core->delay = TweenManager::Seconds(std::max(0.0f, seconds));
    // Until kDelayDone is set, position counts seconds of delay, so both are reset to count the
    // new delay from zero.
    live.core->position = 0;
    live.core->flags &= uint16_t(~kDelayDone);
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Live live = Resolve(*this)) {
    // Any negative count becomes -1 and 0 becomes 1, so loops is either -1 or at least 1.
    live.core->loops = loops < 0 ? -1 : std::max(1, loops);
    live.core->loopType = type;
  }
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  if (Live live = Resolve(*this))
    if (!(live.core->flags & kStarted))
      SetFlag(*live.core, kSpeedBased, speedBased);
  return *this;
}

// Has no kStarted check: the quick path reads the flag at each step, so a change takes effect in
// mid-play.
Tween& Tween::SetSnapping(bool snapping) {
  if (Live live = Resolve(*this))
    SetFlag(*live.core, kSnapping, snapping);
  return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (Live live = Resolve(*this))
    SetFlag(*live.core, kUnscaled, ignoreTimeScale);
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (Live live = Resolve(*this))
    if (!(live.core->flags & kStarted))
      SetFlag(*live.core, kRelative, relative);
  return *this;
}

// Passing false replaces only the watched target. The liveness of a subject given at creation
// stays, and the tween dies when either is gone.
Tween& Tween::SetTarget(Object* target) {
  if (Live live = Resolve(*this))
    live.manager->SetTargetLife(_slot, target, false);
  return *this;
}

Tween& Tween::SetId(std::string id) {
  if (Live live = Resolve(*this))
    live.manager->ExtraOf(*this).id = std::move(id);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  SetCallback(*this, &tween_detail::Extra::onStart, kOnStart, std::move(callback));
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  SetCallback(*this, &tween_detail::Extra::onUpdate, kOnUpdate, std::move(callback));
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
  SetCallback(*this, &tween_detail::Extra::onStepComplete, kOnStepComplete, std::move(callback));
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  SetCallback(*this, &tween_detail::Extra::onComplete, kOnComplete, std::move(callback));
  return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
  SetCallback(*this, &tween_detail::Extra::onKill, kOnKill, std::move(callback));
  return *this;
}

void Tween::Kill(bool complete) {
  if (Live live = Resolve(*this))
    live.manager->Kill(*this, complete);
}
void Tween::Complete() {
  if (Live live = Resolve(*this))
    live.manager->Complete(*this);
}
void Tween::Pause() {
  if (Live live = Resolve(*this))
    live.manager->SetPlaying(*this, false);
}
void Tween::Play() {
  if (Live live = Resolve(*this))
    live.manager->SetPlaying(*this, true);
}
void Tween::Restart(bool includeDelay) {
  if (Live live = Resolve(*this))
    live.manager->Restart(*this, includeDelay);
}
void Tween::Goto(float position, bool andPlay) {
  if (Live live = Resolve(*this))
    live.manager->Goto(*this, position, andPlay);
}

bool Tween::IsActive() const {
  return bool(Resolve(*this));
}
bool Tween::IsPlaying() const {
  Live live = Resolve(*this);
  // A nested tween keeps kPlaying after reaching its end, so kComplete has to be tested too.
  return live && (live.core->flags & kPlaying) && !(live.core->flags & kComplete);
}
bool Tween::IsComplete() const {
  Live live = Resolve(*this);
  return live && (live.core->flags & kComplete);
}
float Tween::Elapsed(bool includeLoops) const {
  Live live = Resolve(*this);
  if (!live)
    return 0;
  const tween_detail::Core& core = *live.core;
  // During the delay position holds delay seconds, which are not play time.
  if (!(core.flags & kDelayDone))
    return 0;
  if (includeLoops)
    return float(core.position);
  // On completion completedLoops already counts the last loop, so the subtraction below would give
  // 0. Before that, 2 s loops at position 4.5 with 2 done give 0.5.
  if (core.flags & kComplete)
    return float(core.duration);
  return float(core.position - core.duration * double(core.completedLoops));
}
float Tween::Duration(bool includeLoops) const {
  Live live = Resolve(*this);
  if (!live)
    return 0;
  const tween_detail::Core& core = *live.core;
  if (!includeLoops)
    return float(core.duration);
  return core.loops < 0 ? -1.0f : float(core.duration * double(core.loops));
}
int Tween::CompletedLoops() const {
  Live live = Resolve(*this);
  return live ? live.core->completedLoops : 0;
}
float Tween::Delay() const {
  Live live = Resolve(*this);
  return live ? float(live.core->delay) : 0;
}

}  // namespace engine
