#pragma once
// Bits of a pooled tween's state (TweenManager's Core::flags and Core::callbacks).
#include <cstdint>

namespace engine::tween_detail::flags {

constexpr uint16_t kPlaying = 1 << 0;
constexpr uint16_t kStarted = 1 << 1;  // start values read, OnStart fired
constexpr uint16_t kDelayDone = 1 << 2;
constexpr uint16_t kComplete = 1 << 3;
constexpr uint16_t kKilled = 1 << 4;
constexpr uint16_t kSpeedBased = 1 << 5;
constexpr uint16_t kSnapping = 1 << 6;
constexpr uint16_t kUnscaled = 1 << 7;
constexpr uint16_t kRelative = 1 << 8;
constexpr uint16_t kInSequence = 1 << 9;
constexpr uint16_t kReached = 1 << 10;  // a nested tween touched in its sequence's current loop
constexpr uint16_t kCurve = 1 << 11;
constexpr uint16_t kQuick = 1 << 12;  // a kind the per-frame quick path writes (set at start)

constexpr uint16_t kOnStart = 1 << 0;
constexpr uint16_t kOnUpdate = 1 << 1;
constexpr uint16_t kOnStepComplete = 1 << 2;
constexpr uint16_t kOnComplete = 1 << 3;
constexpr uint16_t kOnKill = 1 << 4;
constexpr uint16_t kCall = 1 << 5;  // a delayed call's action, run before OnComplete

}  // namespace engine::tween_detail::flags
