#pragma once
// ui_targets: reading and writing the UI kinds of tweens (graphic colour and alpha, image fill,
// anchored position). Internal to the scheduler.
#include "engine/tween/TweenManager.h"

namespace engine::ui_targets {

Vector4 Read(const tween_detail::Core& core);
// Anchored positions are rounded to whole units when the tween snaps; colours never are.
void Write(const tween_detail::Core& core, const Vector4& value);

}  // namespace engine::ui_targets
