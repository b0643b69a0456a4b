#include "engine/tween/TweenAdapter.h"

#include "engine/tween/TweenManager.h"

namespace engine {

Tween MakeAdaptedTween(const TweenAdapter& adapter, void* subject, const Object& target,
                       const Vector4& endValue, float duration) {
  TweenManager* manager = TweenManager::current();
  if (!manager)
    return Tween();
  Tween tween = manager->Create(TweenKind::Adapted, duration, subject, &target);
  manager->ExtraOf(tween).end = endValue;
  manager->AccessorOf(tween) = &adapter;
  return tween;
}

}  // namespace engine
