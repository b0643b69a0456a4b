#pragma once
// tween_render: what each built-in tween kind reads when it starts and writes at a point of its
// course. Internal to the scheduler.
#include "engine/tween/TweenManager.h"

namespace engine::tween_render {

// Reads the start value, works out the change and, for speed-based tweens, the duration.
void Capture(tween_detail::Core& core, tween_detail::Extra& extra,
             tween_detail::AnyAccessor& access);
// Writes the value at course position t in [0, 1] (before easing) of loop `loop`.
void Apply(tween_detail::Core& core, tween_detail::Extra& extra, tween_detail::AnyAccessor& access,
           int loop, float t);

Vector4 Pack(const Quaternion& q);
Quaternion Unpack(const Vector4& v);

}  // namespace engine::tween_render
